#include "HostFixture.h"

#include <random>

using namespace hostTest;

namespace
{
using Bytes = std::vector<uint8>;

class HostStateFuzz : public PluginTest
{
protected:
    std::mt19937_64 random { 20261212 };

    uint64 below (uint64 limit) { return std::uniform_int_distribution<uint64> (0, limit - 1) (random); }

    // The trailer's fields, counted from the end: the marker (15 bytes), the
    // private-data size (8) and the private data before it.
    static constexpr size_t sizeFieldEnd = 15, sizeFieldStart = 23;

    uint64 privateSizeOf (const Bytes& stream) const
    {
        uint64 size = 0;
        for (size_t i = 0; i < 8; ++i)
            size |= (uint64) stream[stream.size() - sizeFieldStart + i] << (8 * i);
        return size;
    }

    void setPrivateSize (Bytes& stream, uint64 size)
    {
        for (size_t i = 0; i < 8; ++i)
            stream[stream.size() - sizeFieldStart + i] = (uint8) (size >> (8 * i));
    }

    // Damage where a host's project file is likeliest to break the
    // framework's reading of the trailer: the size field and the private
    // data, with now and then a cut or a change anywhere else.
    Bytes mutate (Bytes stream)
    {
        const auto edits = 1 + below (3);
        for (uint64 i = 0; i < edits && stream.size() > sizeFieldStart; ++i)
        {
            const auto privateSize = privateSizeOf (stream);
            const auto privateEnd = stream.size() - sizeFieldStart;
            const auto privateStart = privateSize <= privateEnd ? privateEnd - privateSize : 0;

            switch (below (7))
            {
                case 0: setPrivateSize (stream, privateSize + below (9) - 4); break;
                case 1: setPrivateSize (stream, random()); break;
                case 2: setPrivateSize (stream, (uint64) stream.size() - 31 + below (40) - 20); break;
                case 3:
                    if (privateEnd > privateStart)
                        stream[privateStart + below (privateEnd - privateStart)] ^= (uint8) (1u << below (8));
                    break;
                case 4:
                {
                    // Fresh private data of another length, its size field kept consistent.
                    Bytes replacement ((size_t) below (64));
                    for (auto& b : replacement)
                        b = (uint8) below (256);
                    stream.erase (stream.begin() + (long) privateStart, stream.begin() + (long) privateEnd);
                    stream.insert (stream.begin() + (long) privateStart, replacement.begin(), replacement.end());
                    setPrivateSize (stream, replacement.size());
                    break;
                }
                case 5: stream.erase (stream.begin(), stream.begin() + (long) below (std::min<uint64> (stream.size(), 300))); break;
                default: stream[below (stream.size())] = (uint8) below (256); break;
            }
        }
        return stream;
    }

    void expectSoundAfterRestore()
    {
        for (int32 i = 0; i < plugin->parameterCount(); ++i)
        {
            const auto id = plugin->parameterInfo (i).id;
            const auto value = controller().getParamNormalized (id);
            ASSERT_TRUE (value >= 0.0 && value <= 1.0) << id << " " << value;
        }

        const auto state = plugin->getState();
        ASSERT_GE (state.size(), 60u);
        ASSERT_EQ (std::string (state.end() - 15, state.end()), "JUCEPrivateData");
    }
};
} // namespace

TEST_F (HostStateFuzz, DamagedTrailersNeverCrashHangOrLoseParameters)
{
    plugin->setParameter (fuzzId, 0.3);
    plugin->setParameter (bypassId, 1.0);
    const auto saved = plugin->getState();

    for (int i = 0; i < 10000; ++i)
    {
        const auto damaged = mutate (saved);
        const auto result = plugin->setState (damaged);
        ASSERT_TRUE (result == kResultOk || result == kResultFalse) << "after mutation " << i;

        expectSoundAfterRestore();
        if (HasFatalFailure())
            FAIL() << "after mutation " << i;

        // What the module saves after any restore, it restores again to the same bytes.
        if (i % 100 == 0)
        {
            const auto resaved = plugin->getState();
            host::HostContext otherContext;
            host::PluginInstance other (module(), otherContext);
            ASSERT_EQ (other.setState (resaved), kResultOk);
            ASSERT_EQ (other.getState(), resaved) << "after mutation " << i;
        }
    }
}
