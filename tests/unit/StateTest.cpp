/*
 * Checks how a Pedal's parameter state is saved to a byte blob and restored from one, using the
 * stateBlob helpers to build documents and blobs and to read saved text. Each test starts from a
 * fresh Pedal, moves parameters through set, restores wrapped XML, and then compares the saved
 * bytes or text and the raw parameter values. The ids array and the Values fields list the
 * parameters in the same order, and expectValues relies on that pairing. Saved text orders
 * children alphabetically by id, as defaultChildren shows, and this order differs from the order
 * of ids.
 */
#include "StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stateBlob;

namespace
{
// The children a save writes at defaults, in alphabetical id order; each float default is printed
// as double text, so 0.65f appears as 0.6499999761581421 and 0.8f as 0.800000011920929.
const std::string defaultChildren = param ("fuzz", "0.6499999761581421") + param ("level", "0.800000011920929")
                                  + param ("on", "1.0") + param ("silt", "0.5") + param ("starve", "0.2000000029802322");

// The order must match the fields of Values, because expectValues pairs ids[i] with the i-th
// field.
const char* const ids[] { "fuzz", "silt", "starve", "level", "on" };

struct Values
{
    float fuzz, silt, starve, level, on;
};

// The value each parameter takes when a restored document gives it none or gives it NaN.
constexpr Values defaults { 0.65f, 0.5f, 0.2f, 0.8f, 1.0f };

void set (Pedal& pedal, const char* id, float value)
{
    // Goes through the host-notifying setter, so the change reaches the state a save reads, just
    // as a host edit would.
    pedal.apvts.getParameter (id)->setValueNotifyingHost (value);
}

void expectValues (Pedal& pedal, const Values& expected)
{
    // Copied into an array in ids order so that one loop can check all five; streaming ids[i]
    // names the parameter that fails.
    const float values[] { expected.fuzz, expected.silt, expected.starve, expected.level, expected.on };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (pedal.apvts.getRawParameterValue (ids[i])->load(), values[i]) << ids[i];
}
} // namespace

TEST (State, SaveAfterConstructionIsThe258ByteBlob)
{
    Pedal pedal;
    const auto bytes = save (pedal);

    // 258 bytes split as 8 header bytes, 249 bytes of document text and one trailing NUL, and the
    // next three checks cover those parts in that order.
    ASSERT_EQ (bytes.size(), 258u);
    EXPECT_EQ (bytes.substr (0, 8), std::string ("\x56\x43\x32\x21\xF9\x00\x00\x00", 8));
    EXPECT_EQ (bytes.substr (8, 249), declaration + "<state>" + defaultChildren + "</state>");
    EXPECT_EQ (bytes.back(), '\0');
}

TEST (State, ValuesAreWrittenAsTheFloatsDoubleText)
{
    Pedal pedal;
    // Only the on child changes, and it is written as 0.0, so the other children keep their double
    // text.
    set (pedal, "on", 0.0f);
    EXPECT_EQ (savedText (pedal),
               declaration + "<state>" + param ("fuzz", "0.6499999761581421") + param ("level", "0.800000011920929")
                   + param ("on", "0.0") + param ("silt", "0.5") + param ("starve", "0.2000000029802322") + "</state>");

    for (auto* id : ids)
        set (pedal, id, 0.0f);

    EXPECT_EQ (savedText (pedal),
               declaration + "<state>" + param ("fuzz", "0.0") + param ("level", "0.0") + param ("on", "0.0")
                   + param ("silt", "0.0") + param ("starve", "0.0") + "</state>");

    // The silt child directly followed by starve confirms the alphabetical order; 1.0 and 0.25 are
    // exact floats, so they print without long digits.
    set (pedal, "silt", 1.0f);
    set (pedal, "level", 0.25f);
    EXPECT_NE (savedText (pedal).find (param ("silt", "1.0") + param ("starve", "0.0")), std::string::npos);
    EXPECT_NE (savedText (pedal).find (param ("level", "0.25")), std::string::npos);
}

TEST (State, RestoringASavedBlobAndSavingAgainGivesTheSameBytes)
{
    Pedal source;
    const auto atDefaults = save (source);

    set (source, "fuzz", 0.123f);
    set (source, "on", 0.0f);
    set (source, "starve", 1.0f);
    const auto changed = save (source);

    // A foreign root with an extra attribute and an extra element, so the round trip below also
    // covers content the pedal does not own.
    restore (source, wrap (declaration + "<other a=\"1\"><PARAM id=\"level\" value=\"0.3\" note=\"x\"/><EXTRA/></other>"));
    const auto foreign = save (source);

    // Each blob goes into a target whose silt was changed first, so a byte-equal save shows the
    // restore overwrote it; the second restore shows restoring twice gives the same bytes.
    for (const auto* bytes : { &atDefaults, &changed, &foreign })
    {
        Pedal target;
        set (target, "silt", 0.9f);
        restore (target, *bytes);
        EXPECT_EQ (save (target), *bytes);

        restore (target, *bytes);
        EXPECT_EQ (save (target), *bytes);
    }

    Pedal target;
    restore (target, changed);
    // 0.123f reads back exactly, so the double text round-trips the float.
    expectValues (target, { 0.123f, 0.5f, 1.0f, 0.8f, 0.0f });
}

TEST (State, APartialDocumentReturnsTheOthersToDefaultsAndIsCompletedOnSave)
{
    Pedal pedal;
    // These changes before the restore show that parameters absent from the document go back to
    // their defaults rather than keep 0.9 and 0.
    set (pedal, "silt", 0.9f);
    set (pedal, "on", 0.0f);

    restore (pedal, wrap (declaration + "<state>" + param ("fuzz", "0.3") + "</state>"));
    expectValues (pedal, { 0.3f, 0.5f, 0.2f, 0.8f, 1.0f });

    // Every child, also those appended for parameters already at their
    // default, must carry its value, or a later restore could not tell.
    EXPECT_EQ (savedText (pedal),
               declaration + "<state>" + param ("fuzz", "0.3") + param ("level", "0.800000011920929") + param ("on", "1.0")
                   + param ("silt", "0.5") + param ("starve", "0.2000000029802322") + "</state>");
}

TEST (State, AParameterMissingFromTheDocumentReturnsToItsDefault)
{
    Pedal pedal;
    set (pedal, "level", 0.5f);
    ASSERT_EQ (pedal.apvts.getRawParameterValue ("level")->load(), 0.5f);

    restore (pedal, wrap (declaration + "<state>" + param ("fuzz", "0.65") + param ("silt", "0.5") + "</state>"));
    EXPECT_EQ (pedal.apvts.getRawParameterValue ("level")->load(), 0.8f);
    EXPECT_NE (savedText (pedal).find (param ("level", "0.800000011920929")), std::string::npos);
}

TEST (State, RestoreReadsEachDirectChildByItsIdentifier)
{
    struct Case
    {
        const char* name;
        std::string children;
        Values expected;
    };

    // Values are clamped into range (1e9 gives 1.0, -2 gives 0.0); the switch reads 0.5 as on and
    // 0.49 as off; NaN keeps the default, while text that does not parse reads as 0.
    const Case cases[] {
        { "empty root", "", defaults },
        { "above the range", param ("fuzz", "1.5") + param ("level", "1e9"), { 1.0f, 0.5f, 0.2f, 1.0f, 1.0f } },
        { "below the range", param ("silt", "-2") + param ("on", "-1"), { 0.65f, 0.0f, 0.2f, 0.8f, 0.0f } },
        { "infinities", param ("fuzz", "inf") + param ("silt", "-inf"), { 1.0f, 0.0f, 0.2f, 0.8f, 1.0f } },
        { "switch at one half", param ("on", "0.5"), defaults },
        { "switch just below one half", param ("on", "0.49"), { 0.65f, 0.5f, 0.2f, 0.8f, 0.0f } },
        { "element name not tested", "<KNOB id=\"starve\" value=\"0.75\"/>", { 0.65f, 0.5f, 0.75f, 0.8f, 1.0f } },
        { "later duplicate wins", param ("fuzz", "0.1") + param ("fuzz", "0.9"), { 0.9f, 0.5f, 0.2f, 0.8f, 1.0f } },
        { "child without value", "<PARAM id=\"fuzz\"/>" + param ("silt", "0.1"), { 0.65f, 0.1f, 0.2f, 0.8f, 1.0f } },
        { "identifier is case-sensitive", param ("Fuzz", "0.1"), defaults },
        { "grandchildren are not parameters", "<GROUP>" + param ("fuzz", "0.1") + "</GROUP>", defaults },
        { "text that is not a number reads as 0", param ("level", "loud"), { 0.65f, 0.5f, 0.2f, 0.0f, 1.0f } },
        { "not a number gives the default", param ("fuzz", "nan") + param ("on", "NaN") + param ("level", "0.4"),
          { 0.65f, 0.5f, 0.2f, 0.4f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Pedal pedal;
        for (auto* id : ids)
            set (pedal, id, 0.33f);

        restore (pedal, wrap (declaration + "<state>" + c.children + "</state>"));
        expectValues (pedal, c.expected);

        // Whatever was read, the next save names every parameter with a number in range.
        const auto document = juce::parseXML (savedText (pedal));
        ASSERT_NE (document, nullptr);
        for (auto* id : ids)
        {
            auto* child = document->getChildByAttribute ("id", id);
            ASSERT_NE (child, nullptr) << id;
            const auto value = child->getDoubleAttribute ("value", -1.0);
            EXPECT_TRUE (value >= 0.0 && value <= 1.0) << id << " " << child->getStringAttribute ("value");
        }
    }
}

TEST (State, ForeignContentIsKeptAndWrittenAgain)
{
    Pedal pedal;
    // gain is not a pedal parameter, so it is kept as foreign content; in the saved text it comes
    // out in the same form the param helper produces, and the missing parameters are appended
    // after it.
    const auto document = "<rig version=\"3\"><PARAM id=\"fuzz\" value=\"0.3\" colour=\"red\"/><CABINET id=\"4x12\" mic=\"57\"/>"
                          "<PARAM id=\"gain\" value=\"0.7\"/></rig>";
    restore (pedal, wrap (declaration + document));

    expectValues (pedal, { 0.3f, 0.5f, 0.2f, 0.8f, 1.0f });
    EXPECT_EQ (savedText (pedal),
               declaration + "<rig version=\"3\"><PARAM id=\"fuzz\" value=\"0.3\" colour=\"red\"/><CABINET id=\"4x12\" mic=\"57\"/>"
                   + param ("gain", "0.7") + param ("level", "0.800000011920929") + param ("on", "1.0") + param ("silt", "0.5")
                   + param ("starve", "0.2000000029802322") + "</rig>");

    // The foreign root name and content survive a change and a further save.
    set (pedal, "fuzz", 0.5f);
    const auto expectedStart = declaration + "<rig version=\"3\"><PARAM id=\"fuzz\" value=\"0.5\" colour=\"red\"/>"
                                             "<CABINET id=\"4x12\" mic=\"57\"/>";
    // Only the prefix is compared, which shows the changed value is written in place inside the
    // foreign child with its colour kept.
    EXPECT_EQ (savedText (pedal).substr (0, expectedStart.size()), expectedStart);
}

TEST (State, RefusedBlobsChangeNothing)
{
    const auto document = declaration + "<state>" + param ("fuzz", "0.1") + "</state>";
    const auto good = wrap (document);
    auto badMagic = good;
    // Differs from the good blob in the first byte alone.
    badMagic[0] = 0x57;

    struct Case
    {
        const char* name;
        std::string bytes;
    };

    // Covers truncated blobs, text lengths that are zero, huge or shorter than the document, and
    // text that is not a usable XML document.
    const Case cases[] {
        { "empty", "" },
        { "header only", header (magic, (uint32_t) document.size()) },
        { "first byte not 56", badMagic },
        { "text length 0", header (magic, 0) + document + std::string (1, '\0') },
        { "text length 2^31", header (magic, 0x80000000u) + document + std::string (1, '\0') },
        { "text length 2^32 - 1", header (magic, 0xFFFFFFFFu) + document + std::string (1, '\0') },
        { "document cut before the end tag", header (magic, (uint32_t) (document.size() - 8)) + document.substr (0, document.size() - 8) },
        { "document cut inside a child", header (magic, (uint32_t) (document.size() - 20)) + document.substr (0, document.size() - 20) },
        { "text length stops before the end tag", header (magic, (uint32_t) (document.size() - 8)) + document + std::string (1, '\0') },
        { "no root element", wrap (declaration) },
        { "not XML", wrap ("fuzz=0.1") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Pedal pedal;
        // A foreign root, an extra child and a switched-off on parameter make any partial
        // acceptance visible in the saved bytes or the values.
        restore (pedal, wrap (declaration + "<mine>" + param ("silt", "0.9") + "<EXTRA/></mine>"));
        set (pedal, "on", 0.0f);
        const auto before = save (pedal);

        restore (pedal, c.bytes);
        EXPECT_EQ (save (pedal), before);
        expectValues (pedal, { 0.65f, 0.9f, 0.2f, 0.8f, 0.0f });
    }

    // The same document in a correct blob is taken, so the refusals above are the reader's.
    Pedal pedal;
    // The control case: the same document in a well-formed blob is accepted and sets fuzz.
    restore (pedal, good);
    EXPECT_EQ (pedal.apvts.getRawParameterValue ("fuzz")->load(), 0.1f);
}

TEST (State, RestoreLeavesTheOutputLevelAlone)
{
    Pedal pedal;
    pedal.outputLevel = 0.5f;
    // An empty state root resets parameters but must not touch outputLevel, which is read here as
    // an atomic.
    restore (pedal, wrap (declaration + "<state/>"));
    EXPECT_EQ (pedal.outputLevel.load(), 0.5f);
}
