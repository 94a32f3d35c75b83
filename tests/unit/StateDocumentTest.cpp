/*
 * Tests stateDocument::isRestorable, which decides whether a saved state blob is taken, and checks
 * that Pedal's restore follows the same decision. Each table row is a document carrying a fuzz
 * child of 0.1, or a harmful value, marked taken or refused. expectTakenOrRefused wraps each
 * document in a blob, asks isRestorable, and restores the blob into a pedal that already holds a
 * foreign tree and a switched-off switch. A refusal must leave the saved bytes and raw values
 * unchanged; a taken document must set fuzz and save to bytes that restore and save again
 * identically. The helpers build documents exactly at stateDocument's size, depth and attribute
 * bounds, and the last test checks the exact text that sound documents save to.
 */
#include "StateDocument.h"
#include "StateBlob.h"

#include <gtest/gtest.h>

using namespace stateBlob;

namespace
{
const std::string fuzzChild = param ("fuzz", "0.1");

// declaration ends in a space, so the root element follows it after white space.
std::string inState (const std::string& children) { return declaration + "<state>" + children + "</state>"; }

// The fuzz child with more attributes, given raw.
std::string withAttributes (const std::string& attributes)
{
    // The extra attributes come after value, separated by one space, and the element closes with
    // "/>".
    return inState ("<PARAM id=\"fuzz\" value=\"0.1\" " + attributes + "/>");
}

std::string withNote (const std::string& note) { return withAttributes ("note=\"" + note + "\""); }

// The fuzz document under a declaration of the given encoding, with a note.
std::string declaring (const std::string& encoding, const std::string& note)
{
    // Unlike inState, no space follows the declaration, and the encoding name comes from the
    // caller, so a document can declare one encoding while carrying bytes of another.
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><state><PARAM id=\"fuzz\" value=\"0.1\" note=\"" + note
           + "\"/></state>";
}

// The attribute name has the base64: prefix, so its value is read as a byte count, a dot and
// base64 text rather than as plain text.
std::string withBase64 (const std::string& value) { return withAttributes ("base64:blob=\"" + value + "\""); }

// The fuzz document with a chain of elements below the root, so that the
// deepest element is at the given depth (the root counts as 1).
std::string nestedTo (int depth, const std::string& deepest = "<g></g>")
{
    // The root is depth 1 and fuzzChild and deepest sit at depth 2; each <g> added for levels 3 to
    // depth pushes deepest one level lower, so depth 4 adds two wrappers and puts deepest at 4.
    std::string open, close;
    for (int level = 3; level <= depth; ++level)
    {
        open += "<g>";
        close += "</g>";
    }
    return declaration + "<state>" + fuzzChild + open + deepest + close + "</state>";
}

// The fuzz document padded with a comment to exactly the given size.
std::string sizedTo (size_t size)
{
    // frame is the same document with an empty comment, so each 'x' adds exactly one byte; size
    // must be at least frame.size(), since the subtraction is unsigned.
    const auto frame = declaration + "<state>" + fuzzChild + "<!---->" + "</state>";
    return declaration + "<state>" + fuzzChild + "<!--" + std::string (size - frame.size(), 'x') + "-->" + "</state>";
}

// Attributes a0="" a1="" ... of the given number.
std::string numberedAttributes (int count)
{
    std::string attributes;
    for (int i = 0; i < count; ++i)
        attributes += " a" + std::to_string (i) + "=\"\"";
    return attributes;
}

// The longest byte count a base64: value on the fuzz child can carry in a
// document of the size bound, and the text that carries it.
std::string base64AtTheSizeBound (int extraCount)
{
    // frame holds all the markup around an eight-character value of seven digits and a dot;
    // whatever remains up to maxTextBytes is left for base64 characters.
    const auto frame = withBase64 ("0000000.");
    const auto numChars = stateDocument::maxTextBytes - frame.size();
    // Each base64 character carries six bits, and integer division rounds down, so 1000 characters
    // carry 750 bytes.
    const auto count = numChars * 6 / 8;
    auto digits = std::to_string (count + (size_t) extraCount);
    // The count is padded with zeros to seven digits so that the value is as long as in frame and
    // the document is exactly maxTextBytes long; an extraCount of 1 then asks for one byte more
    // than the characters carry.
    digits.insert (0, 7 - digits.size(), '0');
    return withBase64 (digits + "." + std::string (numChars, 'A'));
}

// An attribute value that the tree decodes into a binary property.
const std::string base64Value = juce::MemoryBlock ("0.9", 3).toBase64Encoding().toStdString();

// name labels SCOPED_TRACE, and taken is the value isRestorable must return and the outcome the
// restore must show.
struct Case
{
    const char* name;
    std::string document;
    bool taken;
};

// A pedal with a foreign tree and a changed value, so that a refusal must
// leave more than the defaults in place.
struct PedalWithHistory
{
    PedalWithHistory()
    {
        // The root is named mine rather than state and has an unknown EXTRA child, so a refused
        // restore must keep this foreign content in the saved bytes.
        restore (pedal, wrap (declaration + "<mine>" + param ("silt", "0.9") + "<EXTRA/></mine>"));
        // Switching on to 0 moves its raw value away from the default, so a refusal that reset to
        // defaults would show up in valuesOf.
        pedal.apvts.getParameter ("on")->setValueNotifyingHost (0.0f);
    }

    Pedal pedal;
};

// Each document carries a fuzz child of 0.1, or a value that would do harm.
// A taken one sets fuzz and saves as a document that is taken again and
// saved the same; a refused one changes nothing at all.
template <size_t n>
void expectTakenOrRefused (const Case (&cases)[n])
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PedalWithHistory history;
        auto& pedal = history.pedal;
        // Snapshots taken before the attempt; a refusal must reproduce both the saved bytes and
        // the five raw values.
        const auto before = save (pedal);
        const auto valuesBefore = valuesOf (pedal);
        const auto blob = wrap (c.document);

        // The check is asked directly first, and then the pedal restores the same blob, so each
        // row compares the check's answer with what setStateInformation actually does.
        EXPECT_EQ (stateDocument::isRestorable (blob.data(), (int) blob.size()), c.taken);
        restore (pedal, blob);

        if (! c.taken)
        {
            EXPECT_EQ (save (pedal), before);
            EXPECT_EQ (valuesOf (pedal), valuesBefore);
            continue;
        }

        // Compared exactly, since the saved text "0.1" must read back as the same float as the
        // literal 0.1f.
        EXPECT_EQ (pedal.apvts.getRawParameterValue ("fuzz")->load(), 0.1f);
        const auto saved = save (pedal);
        EXPECT_TRUE (stateDocument::isRestorable (saved.data(), (int) saved.size()));
        // A fresh pedal, so none of the history pedal's values can stand in for what the saved
        // bytes carry.
        Pedal reopened;
        restore (reopened, saved);
        EXPECT_EQ (save (reopened), saved);
        EXPECT_EQ (valuesOf (reopened), valuesOf (pedal));
    }
}

// Named constants so that each table row reads as its outcome.
constexpr bool taken = true, refused = false;
} // namespace

// Well-formedness is expat's to decide, with the document taken as UTF-8
// whatever it declares.
TEST (StateDocument, OnlyWellFormedUtf8DocumentsAreTaken)
{
    // Taken rows come first, then refused ones; each refused row is named after the construct that
    // makes it fail, such as broken or overlong UTF-8, a repeated attribute, an unknown entity, a
    // reference to a character XML excludes, or content after the root.
    const Case cases[] {
        { "raw UTF-8 of every length", withNote ("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E"), taken },
        { "UTF-8 at the edges: U+D7FF, U+E000, U+FFFD, U+10FFFF, U+0800, U+10000",
          withNote ("\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF\xE0\xA0\x80\xF0\x90\x80\x80"), taken },
        { "raw UTF-8 in text", inState (fuzzChild + "caf\xC3\xA9 \xE2\x82\xAC"), taken },
        { "ISO-8859-1 declared, UTF-8 written", declaring ("ISO-8859-1", "\xC3\xA9"), taken },
        { "UTF-16 declared, UTF-8 written", declaring ("UTF-16", "\xC3\xA9"), taken },
        { "character references", withNote ("&#233;&#xE9;&#x1D11E;&#1114111;&#x10FFFF;&#xD7FF;&#xE000;&#9;"), taken },
        { "character references in text", inState (fuzzChild + "&#233;&#x20AC;"), taken },
        { "predefined entities", withNote ("&amp;&lt;&gt;&quot;&apos;"), taken },
        { "predefined entities in text", inState (fuzzChild + "a &amp; b &lt; c"), taken },
        { "CDATA", inState ("<![CDATA[<PARAM id=\"fuzz\" value=\"0.9\"/> & ]]>" + fuzzChild), taken },
        { "comments, processing instructions and white space after the root",
          inState (fuzzChild) + "\n<!-- c --><?pi?>\r\n", taken },
        { "tabs and line breaks between attributes", inState ("<PARAM\tid=\"fuzz\"\r\n  value=\"0.1\"\n/>"), taken },
        { "single quotes around double quotes", inState ("<PARAM id=\"fuzz\" value=\"0.1\" other='\"&quot;'/>"),
          taken },

        { "stray continuation byte in text", inState (fuzzChild + "\x80"), refused },
        { "lead byte as the very last byte", inState (fuzzChild) + "\xC3", refused },
        { "lead byte before a closing quote", withNote ("x\xC3"), refused },
        { "overlong C0 80", withNote ("\xC0\x80"), refused },
        { "overlong E0 80 80", withNote ("\xE0\x80\x80"), refused },
        { "overlong F0 8F BF BF", withNote ("\xF0\x8F\xBF\xBF"), refused },
        { "surrogate ED A0 80", withNote ("\xED\xA0\x80"), refused },
        { "above U+10FFFF: F4 90 80 80", withNote ("\xF4\x90\x80\x80"), refused },
        { "F5 byte", withNote ("\xF5\x80\x80\x80"), refused },
        { "F8 byte", withNote ("\xF8"), refused },
        { "FF byte", withNote ("\xFF"), refused },
        { "truncated sequence mid-text", inState (fuzzChild + "\xE2\x82x"), refused },
        { "truncated sequence before a tag", inState (fuzzChild + "\xF0\x9D\x84" + "<a/>"), refused },
        { "ISO-8859-1 declared and written", declaring ("ISO-8859-1", "\xE9"), refused },
        { "U+FFFF, not an XML character", withNote ("\xEF\xBF\xBF"), refused },
        { "a raw control character", withNote ("\x01"), refused },
        { "repeated value", inState ("<PARAM id=\"fuzz\" value=\"0.1\" value=\"0.9\"/>"), refused },
        { "repeated not-a-number value", inState ("<PARAM id=\"fuzz\" value=\"nan\" value=\"nan\"/>"), refused },
        { "value in both quotes", inState ("<PARAM id=\"fuzz\" value='0.1' value=\"0.1\"/>"), refused },
        { "repeated id", inState ("<PARAM id=\"fuzz\" id=\"silt\" value=\"0.1\"/>"), refused },
        { "repeated attribute on the root", declaration + "<state a=\"1\" a=\"2\">" + fuzzChild + "</state>", refused },
        { "repeated attribute on a grandchild", inState (fuzzChild + "<G><H x=\"1\" x=\"1\"/></G>"), refused },
        { "unknown entity in a value", withNote ("&bogus;"), refused },
        { "unknown entity in text", inState (fuzzChild + "&bogus;"), refused },
        { "entity that reads as elements", inState ("&" + fuzzChild + ";"), refused },
        { "predefined name in capitals", withNote ("&AMP;"), refused },
        { "predefined name without its semicolon", withNote ("&amp"), refused },
        { "&#0;", withNote ("&#0;"), refused },
        { "&#x0;", withNote ("&#x0;"), refused },
        { "&#1;, not an XML character", withNote ("&#1;"), refused },
        { "&#xD800;", withNote ("&#xD800;"), refused },
        { "&#57343; (U+DFFF)", withNote ("&#57343;"), refused },
        { "&#x110000;", withNote ("&#x110000;"), refused },
        { "&#1114112;", withNote ("&#1114112;"), refused },
        { "&#x; without digits", withNote ("&#x;"), refused },
        { "&#; without digits", withNote ("&#;"), refused },
        { "not a hexadecimal digit", withNote ("&#x4G;"), refused },
        { "&#X41; with a capital X", withNote ("&#X41;"), refused },
        { "letter among decimal digits", withNote ("&#6a;"), refused },
        { "numeric reference cut by the end of the text", declaration + "<state>" + fuzzChild + "&#x", refused },
        { "text after the root", inState (fuzzChild) + "text", refused },
        { "a second root", inState (fuzzChild) + "<a/>", refused },
        { "a close tag of another name", inState ("<PARAM id=\"fuzz\" value=\"0.1\"></WRONG>"), refused },
        { "cut inside the root's end tag", declaration + "<state>" + fuzzChild + "</sta", refused },
        { "white space between '<' and the name", inState ("< PARAM id=\"fuzz\" value=\"0.1\"/>"), refused },
        { "a value without quotes", inState ("<X a=b/>" + fuzzChild), refused },
        { "a comment inside a tag", "<state <!-- b --> x=\"1\">" + fuzzChild + "</state>", refused },
        { "no root element", declaration, refused },
    };

    expectTakenOrRefused (cases);
}

// The blob's text length counts the terminator the framework writes; the
// reader copies the whole span it gives before it stops at a zero byte.
TEST (StateDocument, TheTextKeepsWithinTheSizeBound)
{
    // A zero byte directly follows the document, and spaces then pad the span to one byte past
    // maxTextBytes, so the row shows that the blob's length, not the zero, is measured against the
    // bound.
    auto earlyZero = inState (fuzzChild) + std::string (1, '\0');
    earlyZero += std::string (stateDocument::maxTextBytes + 1 - earlyZero.size(), ' ');

    // The bytes after the zero would make the document ill-formed if they were parsed, so taking
    // this row shows that reading stops at the zero.
    auto zeroThenGarbage = inState (fuzzChild) + std::string (1, '\0') + "\xFF<<&bogus;";

    const Case cases[] {
        { "exactly the size bound", sizedTo (stateDocument::maxTextBytes), taken },
        { "what follows a zero byte is not read", zeroThenGarbage, taken },
        { "one byte over the size bound", sizedTo (stateDocument::maxTextBytes + 1), refused },
        { "span over the bound, ended early by a zero byte", earlyZero, refused },
    };

    expectTakenOrRefused (cases);
}

TEST (StateDocument, ElementsNestNoDeeperThanTheBound)
{
    // As deep as the size bound allows: some ten thousand levels, never closed.
    auto deepAsTheSizeAllows = declaration + "<state>" + fuzzChild;
    // Keeps adding open tags while the next one still fits, so the document ends at most
    // maxTextBytes long with thousands of unclosed elements.
    while (deepAsTheSizeAllows.size() + 3 <= stateDocument::maxTextBytes)
        deepAsTheSizeAllows += "<a>";

    // maxDepth counts the root as 1, as nestedTo does; each deepest-tag form appears once at the
    // bound and once one level over it.
    const Case cases[] {
        { "a foreign child with children of its own",
          inState ("<RIG><AMP><TUBE kind=\"el34\"/></AMP></RIG>" + fuzzChild), taken },
        { "nesting at the bound", nestedTo (stateDocument::maxDepth), taken },
        { "nesting at the bound, an empty-element tag deepest", nestedTo (stateDocument::maxDepth, "<g/>"), taken },
        { "one level deeper than the bound", nestedTo (stateDocument::maxDepth + 1), refused },
        { "one level deeper, an empty-element tag deepest", nestedTo (stateDocument::maxDepth + 1, "<g/>"), refused },
        { "one level deeper, white space inside the deepest tags",
          nestedTo (stateDocument::maxDepth + 1, "<g\n></g\n>"), refused },
        { "open elements up to the size bound", deepAsTheSizeAllows, refused },
    };

    expectTakenOrRefused (cases);
}

TEST (StateDocument, ADoctypeIsRefused)
{
    const Case cases[] {
        { "the same document without it", inState (fuzzChild), taken },
        { "DOCTYPE alone", declaration + "<!DOCTYPE state>" + inState (fuzzChild), refused },
        { "DOCTYPE with an entity",
          "<!DOCTYPE state [<!ENTITY v \"0.1\">]><state><PARAM id=\"fuzz\" value=\"&v;\"/></state>", refused },
        { "DOCTYPE with an external subset", "<!DOCTYPE state SYSTEM \"state.dtd\">" + inState (fuzzChild), refused },
        { "DOCTYPE after a comment",
          "<!-- c --><!DOCTYPE state [<!ELEMENT state ANY>]><state>" + fuzzChild + "</state>", refused },
    };

    expectTakenOrRefused (cases);
}

// The framework's reader reads the text after a processing instruction
// inside an element again for ever.
TEST (StateDocument, ProcessingInstructionsStayOutsideTheRoot)
{
    // Processing instructions before or after the root are taken; any inside the root, at whatever
    // depth and with or without text after it, is refused.
    const Case cases[] {
        { "before the root", declaration + "<?pi a?><!-- c --><?pi?>" + "<state>" + fuzzChild + "</state>", taken },
        { "after the root", inState (fuzzChild) + "<?pi?>", taken },
        { "before a child", inState ("<?pi?>" + fuzzChild), refused },
        { "after the last child", inState (fuzzChild + "<?pi?>"), refused },
        { "followed by text", inState (fuzzChild + "<?pi?>text"), refused },
        { "in a grandchild", inState (fuzzChild + "<G><?pi?></G>"), refused },
    };

    expectTakenOrRefused (cases);
}

// The reader takes a character above U+007F as part of a name only where the
// C library calls it a letter or digit, which depends on the locale.
TEST (StateDocument, NamesAreOfAsciiLettersDigitsAndPunctuation)
{
    // The first row uses every name character the test allows, namely ASCII letters, digits,
    // underscore, hyphen, colon and dot, including names that start with ':' or '_'.
    const Case cases[] {
        { "every name character", inState (fuzzChild + "<a_b-c:d.e0 Z_9-y:x.w=\"1\" _:.-=\"2\"/><:x/>"), taken },
        { "a non-ASCII letter in an element name", inState (fuzzChild + "<caf\xC3\xA9/>"), refused },
        { "a non-ASCII letter in an attribute name", withAttributes ("caf\xC3\xA9=\"1\""), refused },
        { "a CJK element name", inState (fuzzChild + "<\xE6\xBC\xA2/>"), refused },
        { "a middle dot in a name",
          withAttributes ("a\xC2\xB7"
                          "b=\"1\""),
          refused },
        { "a non-ASCII root name", declaration + "<\xC3\xA9tat>" + fuzzChild + "</\xC3\xA9tat>", refused },
    };

    expectTakenOrRefused (cases);
}

// The tree reads the first of two attributes that become the same property
// and the writer keeps the last, so the two would restore differently.
TEST (StateDocument, NoTwoAttributesBecomeTheSameProperty)
{
    // Names that differ only in case, and the same names on different elements, stay apart and are
    // taken; each refused row has, on one element, a pair of names that the tree would turn into
    // one property, or a base64: prefix with no name after it.
    const Case cases[] {
        { "names that differ in case", inState ("<PARAM id=\"fuzz\" value=\"0.1\" VALUE=\"0.9\" Value=\"0.5\"/>"),
          taken },
        { "the same names on different elements", inState (fuzzChild + "<X value=\"1\" id=\"2\"/>"), taken },
        { "base64:NAME beside another name", withAttributes ("base64:note=\"" + base64Value + "\" notes=\"x\""),
          taken },
        { "base64:NAME on another element",
          declaration + "<state note=\"x\">" + fuzzChild + "<X base64:note=\"" + base64Value + "\"/></state>", taken },
        { "value and base64:value", withAttributes ("base64:value=\"" + base64Value + "\""), refused },
        { "base64:value before value",
          inState ("<PARAM id=\"fuzz\" base64:value=\"" + base64Value + "\" value=\"0.1\"/>"), refused },
        { "base64:base64:note and note", withAttributes ("note=\"x\" base64:base64:note=\"" + base64Value + "\""),
          refused },
        { "base64:note and base64:base64:note",
          withAttributes ("base64:note=\"" + base64Value + "\" base64:base64:note=\"" + base64Value + "\""), refused },
        { "a base64: attribute without a name", withAttributes ("base64:=\"" + base64Value + "\""), refused },
    };

    expectTakenOrRefused (cases);
}

// The tree makes a block of the byte count a base64: value starts with, read
// as a signed number, before it decodes the text: "-1." asks for 2^64 bytes,
// "2147483647." for 2 GiB on restore and far more on the next save.
TEST (StateDocument, Base64ValuesCarryTheirByteCount)
{
    // Eight attributes on one element, each asking for 2^31 - 1 bytes, so that a limit on each
    // attribute alone would not bound the total.
    std::string eightHuge;
    for (int i = 0; i < 8; ++i)
        eightHuge += " base64:b" + std::to_string (i) + "=\"2147483647.\"";

    // A count must be covered by its base64 characters at six bits each: 1 byte needs 2 characters
    // (12 bits against 8), 2 bytes need 3 (18 against 16), and 3 bytes need 4 (24 against 24).
    // Extra characters are allowed, but skipped white space and non-ASCII bytes add nothing, and
    // the count must be plain decimal digits, which may be written as character references.
    const Case cases[] {
        { "the framework's own encoding", withBase64 (base64Value), taken },
        { "an empty block", withBase64 ("0."), taken },
        { "one byte in two characters", withBase64 ("1.AB"), taken },
        { "two bytes in three characters", withBase64 ("2.ABC"), taken },
        { "three bytes in four characters", withBase64 ("3.ABCD"), taken },
        { "more text than the count needs", withBase64 ("1.ABCDEFGH"), taken },
        { "leading zeros", withBase64 ("0002.ABC"), taken },
        { "characters the decoder skips", withBase64 ("2.A B\tC"), taken },
        { "the count written as character references", withBase64 ("&#50;.ABC"), taken },
        { "the longest count the size bound carries", base64AtTheSizeBound (0), taken },

        { "a count of -1 (a 28-byte blob)", "<s base64:v=\"-1.\"/>", refused },
        { "a count of 2^31 - 1", "<a base64:b=\"2147483647.\"/>", refused },
        { "eight counts of 2^31 - 1", "<a" + eightHuge + "/>", refused },
        { "-1 on the fuzz child", withBase64 ("-1.AB"), refused },
        { "-1 written as a character reference", withBase64 ("&#45;1.AB"), refused },
        { "2^32 + 1, which wraps to 1", withBase64 ("4294967297.AB"), refused },
        { "twenty digits", withBase64 ("99999999999999999999.AB"), refused },
        { "a plus sign", withBase64 ("+1.AB"), refused },
        { "white space before the count", withBase64 (" 1.AB"), refused },
        { "white space after the count", withBase64 ("1 .AB"), refused },
        { "an exponent", withBase64 ("1e0.AB"), refused },
        { "hexadecimal", withBase64 ("0x1.AB"), refused },
        { "no count", withBase64 (".AB"), refused },
        { "no dot", withBase64 ("1"), refused },
        { "empty", withBase64 (""), refused },
        { "one byte in one character", withBase64 ("1.A"), refused },
        { "three bytes in three characters", withBase64 ("3.ABC"), refused },
        { "skipped characters do not count", withBase64 ("2.A B"), refused },
        { "non-ASCII characters do not count", withBase64 ("2.A\xC3\xA9\xC3\xA9"), refused },
        { "one byte more than the size bound carries", base64AtTheSizeBound (1), refused },
        { "a count above the size bound", withBase64 (std::to_string (stateDocument::maxTextBytes + 1) + ".AB"),
          refused },
    };

    expectTakenOrRefused (cases);
}

// The writer looks each attribute up among those of its element already
// written, so the time to save grows with the square of their number.
TEST (StateDocument, ElementsCarryNoMoreAttributesThanTheBound)
{
    // The bound counts every attribute on an element, base64: ones included.
    const auto max = stateDocument::maxAttributesPerElement;

    std::string atTheBoundEverywhere = "<state" + numberedAttributes (max) + ">";
    for (int i = 0; i < 4; ++i)
        atTheBoundEverywhere += "<X" + numberedAttributes (max) + "/>";
    // The fuzz child already has id and value, so max - 2 numbered attributes bring it exactly to
    // max.
    atTheBoundEverywhere += "<PARAM id=\"fuzz\" value=\"0.1\"" + numberedAttributes (max - 2) + "/></state>";

    // In the last row, max - 3 numbered attributes plus id, value, base64:b and c make max + 1,
    // one over the bound.
    const Case cases[] {
        { "the fuzz child at the bound", withAttributes (numberedAttributes (max - 2)), taken },
        { "every element at the bound", atTheBoundEverywhere, taken },
        { "the fuzz child one over", withAttributes (numberedAttributes (max - 1)), refused },
        { "the root one over", declaration + "<state" + numberedAttributes (max + 1) + ">" + fuzzChild + "</state>",
          refused },
        { "a grandchild one over", inState (fuzzChild + "<G><H" + numberedAttributes (max + 1) + "/></G>"), refused },
        { "base64: attributes count too", withAttributes (numberedAttributes (max - 3) + " base64:b=\"0.\" c=\"\""),
          refused },
    };

    expectTakenOrRefused (cases);
}

// The reader counts a character reference's digits, leading zeros and all,
// and reads one with too many as something else; it does not skip a byte
// order mark, and finds no element after one.
TEST (StateDocument, CharacterReferencesAndTheStartAreAsTheReaderTakesThem)
{
    // Up to twelve decimal or eight hexadecimal digits, leading zeros counted, read as a character
    // reference; one more digit gets the row refused, except inside CDATA, where no reference is
    // read.
    const Case cases[] {
        { "twelve decimal and eight hexadecimal digits", withNote ("&#000000000065;&#x00000041;"), taken },
        { "the same in text", inState (fuzzChild + "&#000000000065;&#x00000041;"), taken },
        { "thirteen digits inside CDATA are text", inState (fuzzChild + "<![CDATA[&#0000000000065;]]>"), taken },
        { "thirteen decimal digits", withNote ("&#0000000000065;"), refused },
        { "nine hexadecimal digits", withNote ("&#x000000041;"), refused },
        { "thirteen decimal digits in text", inState (fuzzChild + "&#0000000000065;"), refused },
        { "nine hexadecimal digits in a base64: value", withBase64 ("&#x000000032;.ABC"), refused },
        { "a byte order mark", "\xEF\xBB\xBF" + inState (fuzzChild), refused },
    };

    expectTakenOrRefused (cases);
}

// Documents this plug-in and reasonable foreign ones write restore and save
// exactly as they did before the check, byte for byte.
TEST (StateDocument, SoundDocumentsRestoreAndSaveAsBefore)
{
    // The values the pedal writes for its own defaults, with each float printed at double
    // precision and the parameters in the order the saved text lists them.
    const auto ourDefaults = param ("fuzz", "0.6499999761581421") + param ("level", "0.800000011920929")
                             + param ("on", "1.0") + param ("silt", "0.5") + param ("starve", "0.2000000029802322");
    // Every parameter but fuzz at its default; the saved text appends these at the end of the root
    // when a document sets only fuzz.
    const auto othersAtDefaults = param ("level", "0.800000011920929") + param ("on", "1.0") + param ("silt", "0.5")
                                  + param ("starve", "0.2000000029802322");

    // Each row gives a document and the exact text the pedal saves after restoring it. Parameters
    // absent from the document are added at the root's end at their defaults, and foreign
    // attributes and elements are kept. Comments, CDATA, text and extra declaration attributes are
    // dropped, and non-ASCII characters come back as decimal character references.
    const struct
    {
        const char* name;
        std::string document, saved;
    } cases[] {
        { "our own save at the defaults", inState (ourDefaults), inState (ourDefaults) },
        { "values written with 17 digits",
          inState (param ("fuzz", "0.10000000149011612") + param ("level", "0.25000000000000000")),
          inState (param ("fuzz", "0.10000000149011612") + param ("level", "0.25000000000000000") + param ("on", "1.0")
                   + param ("silt", "0.5") + param ("starve", "0.2000000029802322")) },
        { "foreign attributes and children, nested",
          declaration
              + "<rig v=\"3\"><PARAM id=\"fuzz\" value=\"0.25\" colour=\"red\"/><RACK><SLOT n=\"1\"><UNIT a=\"b\"/>"
                "</SLOT></RACK></rig>",
          declaration
              + "<rig v=\"3\"><PARAM id=\"fuzz\" value=\"0.25\" colour=\"red\"/><RACK><SLOT n=\"1\"><UNIT a=\"b\"/>"
                "</SLOT></RACK>"
              + othersAtDefaults + "</rig>" },
        { "non-ASCII text raw and as references",
          inState ("<PARAM id=\"fuzz\" value=\"0.25\" name=\"Caf\xC3\xA9 \xE6\xBC\xA2 &#128512;&amp;&#x41;\"/>"),
          inState ("<PARAM id=\"fuzz\" value=\"0.25\" name=\"Caf&#233; &#28450; &#128512;&amp;A\"/>"
                   + othersAtDefaults) },
        { "comments, CDATA, text and the declaration",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- saved -->\n<state><!-- c -->"
          "<![CDATA[x]]>text"
              + param ("fuzz", "0.25") + "</state>\n",
          inState (param ("fuzz", "0.25") + othersAtDefaults) },
        { "a base64: attribute of honest size",
          inState ("<PARAM id=\"fuzz\" value=\"0.25\" base64:blob=\"" + base64Value + "\"/>"),
          inState ("<PARAM id=\"fuzz\" value=\"0.25\" base64:blob=\"" + base64Value + "\"/>" + othersAtDefaults) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Pedal pedal;
        restore (pedal, wrap (c.document));
        // savedText strips the 8-byte header and the trailing terminator, so the comparison covers
        // only the document text.
        EXPECT_EQ (savedText (pedal), c.saved);

        Pedal reopened;
        // A second restore and save must give the first save's bytes again, which shows the saved
        // form is stable.
        restore (reopened, save (pedal));
        EXPECT_EQ (save (reopened), save (pedal));
    }
}
