/*
 * Checks the bytes the plug-in hands a host as its state and what it takes back. A host stream is
 * the processor's blob, which is a four-byte header, the document's length in four little-endian
 * bytes, the XML document and a zero byte, followed by a trailer: an 8-byte separator, private
 * data holding Bypass, its 8-byte size field and the 15-byte "JUCEPrivateData" marker. The helpers
 * build these pieces so tests can damage one field at a time. HostileStream sets Fuzz to 0.75 and
 * Bypass on first, and a refused stream must leave that state unchanged, byte for byte.
 */
#include "HostFixture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>

using namespace hostTest;

namespace
{
using Bytes = std::vector<uint8>;

// Builds one PARAM element exactly as the saved document writes it, so tests can search saved text
// for it.
std::string param (const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

// The document at defaults, its elements in the order the plug-in writes them, each value the
// decimal text of the stored double, such as "0.6499999761581421" for Fuzz.
const std::string defaultDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state>" + param ("fuzz", "0.6499999761581421")
                                  + param ("level", "0.800000011920929") + param ("on", "1.0") + param ("silt", "0.5")
                                  + param ("starve", "0.2000000029802322") + "</state>";

// The client's private tree: "JUCEPrivateData" with the boolean property "Bypass".
Bytes privateData (bool bypassed)
{
    // The 29 bytes are the 15 of the name, three more, the 6 of "Bypass" and five more; 29 is the
    // size trailer uses by default, and the byte at index 27 is 2 when bypassed and 3 otherwise.
    Bytes bytes;
    for (char c : std::string ("JUCEPrivateData"))
        bytes.push_back ((uint8) c);
    bytes.insert (bytes.end(), { 0, 1, 1 });
    for (char c : std::string ("Bypass"))
        bytes.push_back ((uint8) c);
    bytes.insert (bytes.end(), { 0, 1, 1, (uint8) (bypassed ? 2 : 3), 0 });
    return bytes;
}

// The client's trailer: the 8-byte separator, the private data, its size
// field (normally its length) and the marker.
Bytes trailerAround (const Bytes& privateBytes, uint64 privateSize)
{
    // With 29 bytes of private data the trailer is 8 + 29 + 8 + 15 = 60 bytes, the length tests
    // take from the end of saved states; its fixed parts make 31 bytes.
    Bytes bytes (8, 0);
    bytes.insert (bytes.end(), privateBytes.begin(), privateBytes.end());
    // The size field is little-endian and may disagree with privateBytes.size(), which is how
    // tests make trailers that claim more than is there.
    for (int i = 0; i < 8; ++i)
        bytes.push_back ((uint8) (privateSize >> (8 * i)));
    for (char c : std::string ("JUCEPrivateData"))
        bytes.push_back ((uint8) c);
    return bytes;
}

Bytes trailer (bool bypassed, uint64 privateSize = 29)
{
    return trailerAround (privateData (bypassed), privateSize);
}

std::string text (const Bytes& bytes)
{
    return std::string (bytes.begin(), bytes.end());
}

class HostState : public PluginTest
{
protected:
    // Checks the state against the bytes saved before, and that Fuzz and On still hold the 0.25
    // and 0.0 the test set.
    void expectUntouched (const Bytes& before)
    {
        EXPECT_EQ (plugin->getState(), before);
        EXPECT_EQ (controller().getParamNormalized (fuzzId), 0.25);
        EXPECT_EQ (controller().getParamNormalized (onId), 0.0);
    }
};
} // namespace

TEST_F (HostState, AfterConstructionTheHostReceives318Bytes)
{
    const auto state = plugin->getState();
    // 318 = 8 header bytes + 249 of document + the zero byte + the 60-byte trailer.
    ASSERT_EQ (state.size(), 318u);

    // Bytes 4 to 7 hold the document's length in little-endian order: 0xF9 is 249, the bytes from
    // 8 up to 257.
    const Bytes header { 0x56, 0x43, 0x32, 0x21, 0xF9, 0x00, 0x00, 0x00 };
    EXPECT_EQ (Bytes (state.begin(), state.begin() + 8), header);
    EXPECT_EQ (text (Bytes (state.begin() + 8, state.begin() + 257)), defaultDocument);
    EXPECT_EQ (state[257], 0);

    // A new instance saves Bypass off.
    EXPECT_EQ (Bytes (state.begin() + 258, state.end()), trailer (false));
}

TEST_F (HostState, ChangesThroughTheControllerWhileStoppedAreSaved)
{
    plugin->setParameter (fuzzId, 0.25);
    plugin->setParameter (onId, 0.0);
    plugin->setParameter (bypassId, 1.0);

    // The search needs fuzz, level and on adjacent in this order, so it also pins the order of
    // elements; the last 60 bytes must be the trailer with Bypass on.
    const auto state = text (plugin->getState());
    EXPECT_NE (state.find (param ("fuzz", "0.25") + param ("level", "0.800000011920929") + param ("on", "0.0")),
               std::string::npos);
    EXPECT_EQ (state.substr (state.size() - 60), text (trailer (true)));
}

TEST_F (HostState, ASavedStreamRestoresToTheSameBytes)
{
    plugin->setParameter (starveId, 0.75);
    plugin->setParameter (onId, 0.0);
    plugin->setParameter (bypassId, 1.0);
    const auto saved = plugin->getState();

    host::HostContext otherContext;
    host::PluginInstance other (module(), otherContext);
    ASSERT_TRUE (other.isValid());
    // other is a fresh instance with its own context, so the saved bytes alone must carry all
    // three changes.
    EXPECT_EQ (other.setState (saved), kResultOk);

    EXPECT_EQ (other.getState(), saved);
    EXPECT_EQ (other.getController()->getParamNormalized (starveId), 0.75);
    EXPECT_EQ (other.getController()->getParamNormalized (onId), 0.0);
    EXPECT_EQ (other.getController()->getParamNormalized (bypassId), 1.0);
}

TEST_F (HostState, AStreamWithoutTrailerReachesTheProcessorWhole)
{
    const auto document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state>" + param ("level", "0.5") + "</state>";
    // The length goes in the first byte only, which holds for this short document; Fuzz, absent
    // from it, reads its default.
    Bytes blob { 0x56, 0x43, 0x32, 0x21, (uint8) document.size(), 0, 0, 0 };
    blob.insert (blob.end(), document.begin(), document.end());
    blob.push_back (0);

    EXPECT_EQ (plugin->setState (blob), kResultOk);
    EXPECT_EQ (controller().getParamNormalized (levelId), 0.5);
    EXPECT_EQ (controller().getParamNormalized (fuzzId), (double) 0.65f);
}

TEST_F (HostState, StreamsThatLeaveNoStateNeverReachTheProcessor)
{
    plugin->setParameter (fuzzId, 0.25);
    plugin->setParameter (onId, 0.0);
    const auto before = plugin->getState();

    {
        SCOPED_TRACE ("the trailer alone");
        // Only the kept state is checked here, not the result of setState.
        plugin->setState (trailer (false));
        expectUntouched (before);
    }

    {
        // A stream of the state at defaults whose private-data size also covers the blob.
        SCOPED_TRACE ("a trailer that leaves 0 bytes");
        Bytes stream { 0x56, 0x43, 0x32, 0x21, 0xF9, 0x00, 0x00, 0x00 };
        stream.insert (stream.end(), defaultDocument.begin(), defaultDocument.end());
        stream.push_back (0);
        // The claimed size covers the 29 real bytes and the whole blob: the stream is the blob
        // plus 60, so its size minus privateSize minus 31 is zero, and no state bytes remain.
        const auto privateSize = stream.size() + 60 - 31;
        const auto longTrailer = trailer (false, privateSize);
        stream.insert (stream.end(), longTrailer.begin(), longTrailer.end());
        ASSERT_EQ (stream.size() - privateSize - 31, 0u);
        plugin->setState (stream);
        expectUntouched (before);
    }

    {
        SCOPED_TRACE ("an empty stream");
        // An empty stream must also fail outright, not only change nothing.
        EXPECT_NE (plugin->setState ({}), kResultOk);
        expectUntouched (before);
    }
}

namespace
{
// The processor's state blob around a document.
Bytes blobOf (const std::string& document)
{
    // The same layout the host stream starts with, but with all four length bytes, so documents of
    // any size can be wrapped.
    Bytes blob { 0x56, 0x43, 0x32, 0x21 };
    for (int i = 0; i < 4; ++i)
        blob.push_back ((uint8) (document.size() >> (8 * i)));
    blob.insert (blob.end(), document.begin(), document.end());
    blob.push_back (0);
    return blob;
}

// A host stream: a state blob around the document, then the trailer.
Bytes streamOf (const std::string& document, const Bytes& privateBytes, uint64 privateSize)
{
    auto stream = blobOf (document);
    const auto ending = trailerAround (privateBytes, privateSize);
    stream.insert (stream.end(), ending.begin(), ending.end());
    return stream;
}

Bytes streamOf (const std::string& document, const Bytes& privateBytes)
{
    // The size field matches the private data's real length.
    return streamOf (document, privateBytes, privateBytes.size());
}

// Only Fuzz, at 0.25, so a restore that reaches the processor shows as Fuzz leaving the fixture's
// 0.75.
const std::string quarterFuzz = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state>" + param ("fuzz", "0.25") + "</state>";

// A tree in the framework's stream form: a type, no properties, and one
// child of the same kind, `depth` levels down.
Bytes nestedTree (int depth)
{
    // Each level is five bytes, and only the deepest ends in 0 instead of 1; depth 100000 gives
    // 500000 bytes.
    Bytes bytes;
    for (int level = 0; level < depth; ++level)
        bytes.insert (bytes.end(), { 'x', 0, 0, 1, (uint8) (level + 1 < depth ? 1 : 0) });
    return bytes;
}

class HostileStream : public HostState
{
protected:
    void SetUp() override
    {
        HostState::SetUp();
        // Both values differ from their defaults, and most streams here carry Bypass off, so a
        // stream read even in part changes something visible.
        plugin->setParameter (fuzzId, 0.75);
        plugin->setParameter (bypassId, 1.0);
        before = plugin->getState();
    }

    Bytes before;
};
} // namespace

// A trailer that claims more private data than the stream holds used to send
// the framework's client reading before the start of the stream.
TEST_F (HostileStream, ATrailerThatDoesNotFitRefusesTheWholeStream)
{
    const auto sound = streamOf (quarterFuzz, privateData (false));
    // At this size the claimed private data reaches exactly the start of the stream, as in the
    // case that leaves 0 bytes; every case below claims more.
    const auto fits = (uint64) sound.size() - 31;

    struct Case
    {
        const char* name;
        uint64 privateSize;
    };

    // fits + 2^32 differs from fits only above the low 32 bits, so a reader keeping just those
    // would see a size that fits.
    const Case cases[] {
        { "one byte more than the stream holds", fits + 1 },
        { "into the separator", fits + 8 },
        { "2^32 more", fits + (1ull << 32) },
        { "the largest size field", ~0ull },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each stream must be refused whole: kResultFalse, the saved bytes unchanged, and neither
        // Fuzz nor Bypass moved.
        EXPECT_EQ (plugin->setState (streamOf (quarterFuzz, privateData (false), c.privateSize)), kResultFalse);
        EXPECT_EQ (plugin->getState(), before);
        EXPECT_EQ (controller().getParamNormalized (fuzzId), 0.75);
        EXPECT_EQ (controller().getParamNormalized (bypassId), 1.0);
    }

    {
        SCOPED_TRACE ("shorter than a trailer");
        // 3 + 8 + 15 = 26 bytes, fewer than the 31 a trailer's fixed parts need, though it ends in
        // the marker.
        Bytes stream (3, 'x');
        stream.insert (stream.end(), 8, 0);
        for (char c : std::string ("JUCEPrivateData"))
            stream.push_back ((uint8) c);
        EXPECT_EQ (plugin->setState (stream), kResultFalse);
        EXPECT_EQ (plugin->getState(), before);
    }
}

// Only the private data this module writes is read; anything else in its
// place is passed over, so Bypass keeps its value while the pedal's own
// state is still restored.
TEST_F (HostileStream, PrivateDataOfAnotherFormIsIgnored)
{
    // Each variant changes bytes of privateData at fixed indices; the case names below give what
    // each change amounts to.
    auto twoProperties = privateData (false);
    twoProperties[17] = 2;

    auto bypassAsNumber = privateData (false);
    bypassAsNumber[27] = 1; // an integer, not a boolean

    auto manyChildren = privateData (false);
    // The last byte, 0, becomes 4, and four more bytes follow it.
    manyChildren.back() = 4;
    manyChildren.insert (manyChildren.end(), { 0, 0, 0, 0x80 }); // 2^31 children

    auto manyProperties = privateData (false);
    // The byte at index 16 becomes 4 and four bytes follow it, the last 0x7F, so the data grows by
    // three bytes.
    manyProperties[16] = 4;
    manyProperties.insert (manyProperties.begin() + 17, { 0xFF, 0xFF, 0xFF });
    manyProperties[20] = 0x7F;

    struct Case
    {
        const char* name;
        Bytes privateBytes;
    };

    const Case cases[] {
        { "a changed property count", twoProperties },
        { "a Bypass that is not a boolean", bypassAsNumber },
        { "2^31 children", manyChildren },
        { "2^31 - 1 properties", manyProperties },
        { "children nested 100000 deep", nestedTree (100000) },
        { "random bytes", Bytes (29, 0xA5) },
        { "one byte", Bytes (1, 0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto started = std::chrono::steady_clock::now();
        // Each must restore with kResultOk in under a second: the document still sets Fuzz to
        // 0.25, Bypass keeps 1.0, and the next save writes the trailer with Bypass on.
        EXPECT_EQ (plugin->setState (streamOf (quarterFuzz, c.privateBytes)), kResultOk);
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (1));

        EXPECT_EQ (controller().getParamNormalized (fuzzId), 0.25);
        EXPECT_EQ (controller().getParamNormalized (bypassId), 1.0);

        const auto after = plugin->getState();
        EXPECT_EQ (Bytes (after.end() - 60, after.end()), trailer (true));
        // Fuzz goes back to 0.75 so the next case's restore to 0.25 shows again.
        plugin->setParameter (fuzzId, 0.75);
    }

    // The module's own private data is read as ever, and a stream without any still restores.
    EXPECT_EQ (plugin->setState (streamOf (quarterFuzz, privateData (false))), kResultOk);
    // With no private data the size field is 0, and Bypass keeps the 1.0 set next.
    EXPECT_EQ (controller().getParamNormalized (bypassId), 0.0);
    plugin->setParameter (bypassId, 1.0);
    EXPECT_EQ (plugin->setState (streamOf (quarterFuzz, {})), kResultOk);
    EXPECT_EQ (controller().getParamNormalized (bypassId), 1.0);
}

namespace
{
// A host stream that serves its bytes, and then, where it should report the
// end, reports what countAtEnd makes of the size asked for. The endless one
// reports every read as full.
class MiscountingStream final : public IBStream
{
public:
    // Takes the content to serve and the function that decides what each read past its end
    // reports.
    MiscountingStream (Bytes contentIn, std::function<int32 (int32)> countAtEndIn)
        : content (std::move (contentIn)), countAtEnd (std::move (countAtEndIn))
    {
    }

    // Every interface id is refused, and release never deletes the object, which lives on the
    // test's stack.
    tresult PLUGIN_API queryInterface (const TUID, void** obj) override { *obj = nullptr; return kNoInterface; }
    uint32 PLUGIN_API addRef() override  { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // Within the content a read copies what is left, up to numBytes, and reports that. Past it,
    // countAtEnd gives the count reported; that count clamped to 0..numBytes is how many bytes are
    // filled with 'x' and added to handedOut, so the buffer is never written beyond numBytes,
    // while the count goes back unclamped.
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        if (position < content.size())
        {
            const auto count = std::min ((size_t) numBytes, content.size() - position);
            std::memcpy (buffer, content.data() + position, count);
            position += count;
            *numBytesRead = (int32) count;
            return kResultOk;
        }

        const auto count = countAtEnd (numBytes);
        const auto filled = (size_t) std::clamp (count, 0, numBytes);
        std::memset (buffer, 'x', filled);
        handedOut += filled;
        *numBytesRead = count;
        return kResultOk;
    }

    tresult PLUGIN_API write (void*, int32, int32*) override    { return kResultFalse; }
    // Any seek goes back to the start of the content, whatever the offset and mode.
    tresult PLUGIN_API seek (int64, int32, int64*) override      { position = 0; return kResultOk; }
    tresult PLUGIN_API tell (int64* pos) override                { *pos = (int64) position; return kResultOk; }

    size_t handedOut = 0; // bytes made up after the content

private:
    Bytes content;
    std::function<int32 (int32)> countAtEnd;
    size_t position = 0;
};
} // namespace

TEST_F (HostileStream, AnEndlessStreamIsReadOnlyUpToOneMebibyte)
{
    // With empty content every read is past the end and reported as full.
    MiscountingStream endless ({}, [] (int32 asked) { return asked; });
    EXPECT_EQ (component().setState (&endless), kResultFalse);
    // Fewer than 2 MiB of made-up bytes may have been handed out, so reading stopped near the
    // one-mebibyte limit.
    EXPECT_LT (endless.handedOut, (size_t) 2 << 20);
    EXPECT_EQ (plugin->getState(), before);
}

TEST_F (HostileStream, AStreamOfOneMebibyteIsReadAndOneByteMoreIsNot)
{
    // The state padded out behind its document, where the processor's reader never looks.
    const auto blob = blobOf (quarterFuzz);
    auto exactly = blob;
    // Zero bytes after the blob pad it to 2^20 - 60, so with the 60-byte trailer the stream is
    // exactly 2^20 bytes.
    exactly.resize ((1 << 20) - 60);
    const auto ending = trailer (false);
    exactly.insert (exactly.end(), ending.begin(), ending.end());
    ASSERT_EQ (exactly.size(), (size_t) 1 << 20);

    auto over = exactly;
    // One more zero, placed after the blob so the trailer stays at the end, makes 2^20 + 1 bytes.
    over.insert (over.begin() + (long) blob.size(), 0);

    // The larger stream goes first, while the fixture's state still holds, so its refusal is seen
    // against before.
    EXPECT_EQ (plugin->setState (over), kResultFalse);
    EXPECT_EQ (plugin->getState(), before);

    EXPECT_EQ (plugin->setState (exactly), kResultOk);
    EXPECT_EQ (controller().getParamNormalized (fuzzId), 0.25);
    // The accepted stream's trailer has Bypass off.
    EXPECT_EQ (controller().getParamNormalized (bypassId), 0.0);
}

// A read reported as longer than asked once made the reader copy past its
// buffer; a negative one ended the stream early and took what came before.
TEST_F (HostileStream, ACountOutsideTheReadRefusesTheStream)
{
    const auto sound = streamOf (quarterFuzz, privateData (false));

    struct Case
    {
        const char* name;
        std::function<int32 (int32)> countAtEnd;
    };

    const Case cases[] {
        { "one byte more than asked", [] (int32 asked) { return asked + 1; } },
        { "the largest count", [] (int32) { return std::numeric_limits<int32>::max(); } },
        { "minus one", [] (int32) { return -1; } },
        { "the most negative count", [] (int32) { return std::numeric_limits<int32>::min(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each stream serves the whole sound stream and misreports only at its end.
        MiscountingStream stream (sound, c.countAtEnd);
        EXPECT_EQ (component().setState (&stream), kResultFalse);
        EXPECT_EQ (plugin->getState(), before);
    }

    // The same bytes, their end reported as such, are taken.
    MiscountingStream honest (sound, [] (int32) { return 0; });
    // A count of 0 at the end reads as the end, and the same bytes restore.
    EXPECT_EQ (component().setState (&honest), kResultOk);
    const auto after = plugin->getState();
    EXPECT_NE (text (after).find (param ("fuzz", "0.25")), std::string::npos);
    EXPECT_EQ (Bytes (after.end() - 60, after.end()), trailer (false));
}

namespace
{
std::string documentWith (const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <state>" + children + "</state>";
}

std::string nestedElements (int depth)
{
    // close is built by prepending, so elements close in reverse order; inside state,
    // nestedElements (32) makes 33 levels.
    std::string open, close;
    for (int level = 0; level < depth; ++level)
    {
        open += "<g>";
        close = "</g>" + close;
    }
    return open + close;
}
} // namespace

// Damaged or hostile project documents used to hang the framework's XML
// reader, send it past the end of its buffer, or change values on the way
// through. They are refused before the reader sees them.
TEST_F (HostileStream, HostileDocumentsChangeNothing)
{
    struct Case
    {
        const char* name;
        std::string document;
    };

    const Case cases[] {
        { "a stray continuation byte", documentWith (param ("fuzz", "0.25") + "\x80") },
        { "a lead byte ending the text", documentWith (param ("fuzz", "0.25")) + "\xC3" },
        { "a lead byte ending an attribute", documentWith ("<PARAM id=\"fuzz\" value=\"0.25\xE2\"/>") },
        { "an overlong form", documentWith (param ("fuzz", "0.25") + "\xC0\xAE") },
        { "a surrogate", documentWith (param ("fuzz", "0.25") + "<x note=\"\xED\xA0\x80\"/>") },
        { "above U+10FFFF", documentWith (param ("fuzz", "0.25") + "<x note=\"\xF4\x90\x80\x80\"/>") },
        { "a repeated attribute", documentWith ("<PARAM id=\"fuzz\" value=\"0.25\" value=\"0.9\"/>") },
        { "NaN given twice", documentWith ("<PARAM id=\"fuzz\" value=\"nan\" value=\"nan\"/>") },
        { "nesting 33 deep", documentWith (param ("fuzz", "0.25") + nestedElements (32)) },
        { "nesting 30,000 deep", documentWith (param ("fuzz", "0.25") + nestedElements (30000)) },
        { "larger than 32 KiB", documentWith (param ("fuzz", "0.25") + "<x note=\"" + std::string (32 * 1024, 'a') + "\"/>") },
        { "a DOCTYPE", "<!DOCTYPE state [<!ENTITY e \"0.25\">]><state>" + param ("fuzz", "&e;") + "</state>" },
        { "an entity that is not predefined", documentWith ("<PARAM id=\"fuzz\" value=\"&zero;\"/>") },
        { "a base64 count of -1", documentWith (param ("fuzz", "0.25") + "<x base64:b=\"-1.\"/>") },
        { "a base64 count of 2^31 - 1", documentWith (param ("fuzz", "0.25") + "<x base64:b=\"2147483647.\"/>") },
        { "a processing instruction inside the root", documentWith ("<?pi?>" + param ("fuzz", "0.25") + "<?pi?>text") },
        { "a non-ASCII element name", documentWith (param ("fuzz", "0.25") + "<caf\xC3\xA9/>") },
        { "text after the root", documentWith (param ("fuzz", "0.25")) + "text" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Behind a trailer whose Bypass differs from the instance's, and on its own.
        for (const auto& stream : { streamOf (c.document, privateData (false)), blobOf (c.document) })
        {
            const auto started = std::chrono::steady_clock::now();
            // Every case must be refused whole, within a second, both inside a full host stream
            // and as a bare blob.
            EXPECT_EQ (plugin->setState (stream), kResultFalse);
            EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (1));

            EXPECT_EQ (plugin->getState(), before);
            EXPECT_EQ (controller().getParamNormalized (fuzzId), 0.75);
            EXPECT_EQ (controller().getParamNormalized (bypassId), 1.0);
        }
    }
}

TEST_F (HostileStream, ForeignButSoundDocumentsAreStillTaken)
{
    struct Case
    {
        const char* name;
        std::string children;
        std::string keptAs;
    };

    // keptAs is what the next save must contain: foreign elements and attributes are carried over,
    // and non-ASCII text comes back as numeric character references, such as &#233;.
    const Case cases[] {
        { "an unknown child and attribute", param ("fuzz", "0.25") + "<CABINET id=\"4x12\" mic=\"57\"/>",
          "<CABINET id=\"4x12\" mic=\"57\"/>" },
        { "non-ASCII text", "<PARAM id=\"fuzz\" value=\"0.25\" name=\"Caf\xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80\"/>",
          "name=\"Caf&#233; &#28450; &#128512;\"" },
        { "a character reference", "<PARAM id=\"fuzz\" value=\"0.25\" name=\"&#233;&amp;\"/>", "name=\"&#233;&amp;\"" },
        { "a foreign child with children", param ("fuzz", "0.25") + "<rack><slot n=\"1\"><unit/></slot></rack>",
          "<rack><slot n=\"1\"><unit/></slot></rack>" },
        { "comments, CDATA and text", "<!-- c -->" + param ("fuzz", "0.25") + "<![CDATA[<x/>]]>text<rack/>",
          "<rack/>" },
        { "a base64 value of honest size", "<PARAM id=\"fuzz\" value=\"0.25\" base64:blob=\"3.v3RN\"/>",
          "base64:blob=\"3.v3RN\"" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        plugin->setParameter (fuzzId, 0.75);
        // The trailer keeps Bypass on while the document moves Fuzz from 0.75 to 0.25.
        EXPECT_EQ (plugin->setState (streamOf (documentWith (c.children), privateData (true))), kResultOk);
        EXPECT_EQ (controller().getParamNormalized (fuzzId), 0.25);

        const auto saved = plugin->getState();
        EXPECT_NE (std::string (saved.begin(), saved.end()).find (c.keptAs), std::string::npos);

        // And what was saved comes back the same.
        host::HostContext otherContext;
        host::PluginInstance other (module(), otherContext);
        // A second instance restores the saved bytes and must save the same bytes again.
        EXPECT_EQ (other.setState (saved), kResultOk);
        EXPECT_EQ (other.getState(), saved);
    }
}
