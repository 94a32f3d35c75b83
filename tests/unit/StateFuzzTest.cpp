#include "StateBlob.h"

#include <gtest/gtest.h>

#include <random>

using namespace stateBlob;

namespace
{
const char* const ids[] { "fuzz", "silt", "starve", "level", "on" };

// Pieces from which random documents are put together: the shapes a real
// blob has, plus the values and structures that tend to break readers.
const char* const attributes[] { " id=\"fuzz\"", " id=\"silt\"", " id=\"starve\"", " id=\"level\"", " id=\"on\"",
                                 " id=\"\"", " id=\"gain\"", "" };

const char* const values[] { " value=\"0.5\"", " value=\"1.5\"", " value=\"-2\"", " value=\"nan\"", " value=\"-nan\"",
                             " value=\"inf\"", " value=\"-inf\"", " value=\"1e400\"", " value=\"\"", " value=\"x\"", "" };

const char* const fragments[] {
    "<state>", "</state>", "<PARAM", " id=\"fuzz\"", " id=\"on\"", " value=\"0.5\"", " value=\"nan\"", "/>", ">",
    "</PARAM>", "<!-- c -->", "<![CDATA[x]]>", "&amp;", "&#0;", "<", "\"", "=", " ", "\xC3\xA9", "\xFF", "" /* a zero byte */,
    "<a><b><c/></b></a>",
};

// The child the tree links to a parameter: the last direct child naming it.
const juce::XmlElement* linkedChild (const juce::XmlElement& root, const char* id)
{
    const juce::XmlElement* linked = nullptr;
    for (auto* child : root.getChildIterator())
        if (child->getStringAttribute ("id") == id)
            linked = child;
    return linked;
}

// Whatever was restored, every parameter exists with a value in range, and
// the next save still names all five with a value.
void expectParametersIntact (Pedal& pedal)
{
    for (auto* id : ids)
    {
        auto* parameter = pedal.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        const auto raw = pedal.apvts.getRawParameterValue (id)->load();
        ASSERT_TRUE (raw >= 0.0f && raw <= 1.0f) << id << " " << raw;
        ASSERT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f) << id;
    }

    const auto bytes = save (pedal);
    ASSERT_GT (bytes.size(), 9u);

    const auto document = juce::parseXML (bytes.substr (8, bytes.size() - 9));
    ASSERT_NE (document, nullptr);
    for (auto* id : ids)
    {
        const auto* child = linkedChild (*document, id);
        ASSERT_NE (child, nullptr) << id;
        ASSERT_TRUE (child->hasAttribute ("value")) << id;
    }
}

class StateFuzz : public ::testing::Test
{
protected:
    std::mt19937 random { 20240611 };

    int below (int limit) { return std::uniform_int_distribution<int> (0, limit - 1) (random); }

    std::string randomBytes (int maxLength)
    {
        std::string bytes ((size_t) below (maxLength + 1), '\0');
        for (auto& b : bytes)
            b = (char) below (256);
        return bytes;
    }

    std::string randomDocument()
    {
        std::string document = below (2) == 0 ? declaration : std::string();
        const auto pieces = below (40);

        // Half are well formed, so that odd values reach the parameters.
        if (below (2) == 0)
        {
            document += "<state>";
            for (int i = 0; i < pieces / 4; ++i)
                document += std::string ("<PARAM") + attributes[below ((int) std::size (attributes))]
                          + values[below ((int) std::size (values))] + "/>";
            return document + "</state>";
        }

        for (int i = 0; i < pieces; ++i)
        {
            const auto* fragment = fragments[below ((int) std::size (fragments))];
            document += *fragment == '\0' ? std::string (1, '\0') : std::string (fragment);
        }
        return document;
    }

    std::string mutate (std::string bytes)
    {
        const auto edits = 1 + below (4);
        for (int i = 0; i < edits && ! bytes.empty(); ++i)
        {
            const auto at = (size_t) below ((int) bytes.size());
            switch (below (4))
            {
                case 0:  bytes[at] = (char) (bytes[at] ^ (1 << below (8))); break;
                case 1:  bytes.resize (at); break;
                case 2:  bytes.insert (at, randomBytes (6)); break;
                default: bytes.erase (at, (size_t) below (12)); break;
            }
        }
        return bytes;
    }
};
} // namespace

TEST_F (StateFuzz, RandomBytesNeverCrashOrLoseParameters)
{
    Pedal pedal;
    for (int i = 0; i < 300; ++i)
    {
        // Half of them get a valid header, so the document reader is reached.
        auto bytes = randomBytes (300);
        if (below (2) == 0)
            bytes = header (magic, (uint32_t) bytes.size()) + bytes;

        restore (pedal, bytes);
        expectParametersIntact (pedal);
        if (HasFatalFailure())
            FAIL() << "after random blob " << i;
    }
}

TEST_F (StateFuzz, RandomDocumentsNeverCrashOrLoseParameters)
{
    Pedal pedal;
    for (int i = 0; i < 600; ++i)
    {
        restore (pedal, wrap (randomDocument()));
        expectParametersIntact (pedal);
        if (HasFatalFailure())
            FAIL() << "after random document " << i;
    }
}

TEST_F (StateFuzz, MutatedSavedBlobsNeverCrashOrLoseParameters)
{
    Pedal source;
    source.apvts.getParameter ("fuzz")->setValueNotifyingHost (0.3f);
    const auto saved = save (source);

    Pedal pedal;
    for (int i = 0; i < 600; ++i)
    {
        restore (pedal, mutate (saved));
        expectParametersIntact (pedal);
        if (HasFatalFailure())
            FAIL() << "after mutation " << i;
    }
}
