#include "StateBlob.h"
#include "StateDocument.h"

#include <gtest/gtest.h>

using namespace stateBlob;

namespace
{
const std::string fuzzChild = param ("fuzz", "0.1");

std::string inState (const std::string& children)
{
    return declaration + "<state>" + children + "</state>";
}

// The fuzz child with one more attribute, whose value is given raw.
std::string withNote (const std::string& note)
{
    return inState ("<PARAM id=\"fuzz\" value=\"0.1\" note=\"" + note + "\"/>");
}

// The fuzz document with a chain of elements below the root, so that the
// deepest element is at the given depth (the root counts as 1).
std::string nestedTo (int depth, const std::string& startTag = "<g>")
{
    std::string open, close;
    for (int level = 2; level <= depth; ++level)
    {
        open += startTag;
        close += "</g>";
    }
    return declaration + "<state>" + fuzzChild + open + close + "</state>";
}

// An attribute value that the tree decodes into a binary property.
const std::string base64Value = juce::MemoryBlock ("0.9", 3).toBase64Encoding().toStdString();

// The fuzz document padded with a comment to exactly the given size.
std::string sizedTo (size_t size)
{
    const auto frame = declaration + "<state>" + fuzzChild + "<!---->" + "</state>";
    return declaration + "<state>" + fuzzChild + "<!--" + std::string (size - frame.size(), 'x') + "-->" + "</state>";
}

struct Case
{
    const char* name;
    std::string document;
};

// A pedal with a foreign tree and a changed value, so that a refusal must
// leave more than the defaults in place.
struct PedalWithHistory
{
    PedalWithHistory()
    {
        restore (pedal, wrap (declaration + "<mine>" + param ("silt", "0.9") + "<EXTRA/></mine>"));
        pedal.apvts.getParameter ("on")->setValueNotifyingHost (0.0f);
    }

    Pedal pedal;
};
} // namespace

// Each document carries a fuzz child of 0.1 (or a value that would do harm).
// Handed to the framework's reader alone, most of them would set fuzz, to
// 0.1 or to NaN; others hang it, overflow its stack or make it read past
// the end of its text. The check refuses every one before the reader runs.
TEST (StateDocument, HostileDocumentsChangeNothing)
{
    // As deep as the size bound allows: some ten thousand levels.
    auto deepAsTheSizeAllows = declaration + "<state>" + fuzzChild;
    while (deepAsTheSizeAllows.size() + 3 <= stateDocument::maxTextBytes)
        deepAsTheSizeAllows += "<a>";

    auto earlyZero = inState (fuzzChild) + std::string (1, '\0');
    earlyZero += std::string (stateDocument::maxTextBytes + 1 - earlyZero.size(), ' ');

    const Case cases[] {
        { "stray continuation byte in text", inState (fuzzChild + "\x80") },
        { "lead byte as the very last byte", inState (fuzzChild) + "\xC3" },
        { "lead byte before a closing quote", withNote ("x\xC3") },
        { "overlong C0 80", withNote ("\xC0\x80") },
        { "overlong E0 80 80", withNote ("\xE0\x80\x80") },
        { "overlong F0 8F BF BF", withNote ("\xF0\x8F\xBF\xBF") },
        { "surrogate ED A0 80", withNote ("\xED\xA0\x80") },
        { "above U+10FFFF: F4 90 80 80", withNote ("\xF4\x90\x80\x80") },
        { "F5 byte", withNote ("\xF5\x80\x80\x80") },
        { "F8 byte", withNote ("\xF8") },
        { "FF byte", withNote ("\xFF") },
        { "truncated sequence mid-text", inState (fuzzChild + "\xE2\x82x") },
        { "truncated sequence before a tag", inState (fuzzChild + "\xF0\x9D\x84" + "<a/>") },
        { "repeated value", inState ("<PARAM id=\"fuzz\" value=\"0.1\" value=\"0.9\"/>") },
        { "repeated not-a-number value", inState ("<PARAM id=\"fuzz\" value=\"nan\" value=\"nan\"/>") },
        { "value in both quotes", inState ("<PARAM id=\"fuzz\" value='0.1' value=\"0.1\"/>") },
        { "value and base64:value", inState ("<PARAM id=\"fuzz\" value=\"0.1\" base64:value=\"" + base64Value + "\"/>") },
        { "repeated id", inState ("<PARAM id=\"fuzz\" id=\"silt\" value=\"0.1\"/>") },
        { "repeated attribute on the root", declaration + "<state a=\"1\" a=\"2\">" + fuzzChild + "</state>" },
        { "repeated attribute on a grandchild", inState (fuzzChild + "<G><H x=\"1\" x=\"1\"/></G>") },
        { "one level deeper than the bound", nestedTo (stateDocument::maxDepth + 1) },
        { "one level too deep, white space after each '<'", nestedTo (stateDocument::maxDepth + 1, "<\n g>") },
        { "open elements up to the size bound", deepAsTheSizeAllows },
        { "one byte over the size bound", sizedTo (stateDocument::maxTextBytes + 1) },
        { "span over the bound, ended early by a zero byte", earlyZero },
        { "DOCTYPE with an entity", "<!DOCTYPE state [<!ENTITY v \"0.1\">]><state><PARAM id=\"fuzz\" value=\"&v;\"/></state>" },
        { "DOCTYPE alone", declaration + "<!DOCTYPE state>" + inState (fuzzChild) },
        { "unknown entity in a value", withNote ("&bogus;") },
        { "unknown entity in text", inState (fuzzChild + "&bogus;") },
        { "predefined name without its semicolon", withNote ("&amp") },
        { "entity that reads as elements", inState ("&" + fuzzChild + ";") },
        { "&#0;", withNote ("&#0;") },
        { "&#x0;", withNote ("&#x0;") },
        { "&#xD800;", withNote ("&#xD800;") },
        { "&#57343; (U+DFFF)", withNote ("&#57343;") },
        { "&#x110000;", withNote ("&#x110000;") },
        { "&#1114112;", withNote ("&#1114112;") },
        { "&#x; without digits", withNote ("&#x;") },
        { "&#; without digits", withNote ("&#;") },
        { "nine hexadecimal digits", withNote ("&#x000000041;") },
        { "thirteen decimal digits", withNote ("&#0000000000065;") },
        { "letter among decimal digits", withNote ("&#6a;") },
        { "not a hexadecimal digit", withNote ("&#x4G;") },
        { "numeric reference cut by the end of the text", declaration + "<state>" + fuzzChild + "&#x" },
        { "text after <?...?> inside an element", inState (fuzzChild + "<?pi?>text") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PedalWithHistory history;
        auto& pedal = history.pedal;
        const auto before = save (pedal);
        const auto valuesBefore = valuesOf (pedal);

        restore (pedal, wrap (c.document));
        EXPECT_EQ (save (pedal), before);
        EXPECT_EQ (valuesOf (pedal), valuesBefore);
    }
}

// Everything our own documents and reasonable foreign ones use is still
// taken, including what the reader tolerates past the letter of XML.
TEST (StateDocument, OrdinaryDocumentsAreStillTaken)
{
    const Case cases[] {
        { "unknown children and attributes",
          declaration + "<state a=\"1\"><PARAM id=\"fuzz\" value=\"0.1\" colour=\"red\"/><OTHER x=\"y\"/></state>" },
        { "raw UTF-8 of every length", withNote ("\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E") },
        { "UTF-8 at the edges: U+D7FF, U+E000, U+FFFF, U+10FFFF, U+0800, U+10000",
          withNote ("\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xE0\xA0\x80\xF0\x90\x80\x80") },
        { "raw UTF-8 in text", inState (fuzzChild + "caf\xC3\xA9 \xE2\x82\xAC") },
        { "character references", withNote ("&#233;&#xE9;&#X1D11E;&#1114111;&#x10FFFF;&#xD7FF;&#xE000;&#1;") },
        { "character references at the reader's digit limits", withNote ("&#000000000065;&#x00000041;") },
        { "character references in text", inState (fuzzChild + "&#233;&#x20AC;") },
        { "predefined entities in any case", withNote ("&amp;&lt;&gt;&quot;&apos;&AMP;&Lt;&gT;") },
        { "predefined entities in text", inState (fuzzChild + "a &amp; b &lt; c") },
        { "a foreign child with children of its own", inState ("<RIG><AMP><TUBE kind=\"el34\"/></AMP></RIG>" + fuzzChild) },
        { "nesting at the bound", nestedTo (stateDocument::maxDepth) },
        { "exactly the size bound", sizedTo (stateDocument::maxTextBytes) },
        { "comments everywhere",
          "<!-- a --><state <!-- b --> x=\"1\"><!-- c -->text<!-- d -->more" + fuzzChild + "<!-- e --></state>" },
        { "processing instructions before elements",
          declaration + "<?pi a?><state <?in tag?> x=\"1\"> <?pi?>" + fuzzChild + "<?pi?></state>" },
        { "CDATA", inState ("<![CDATA[<PARAM id=\"fuzz\" value=\"0.9\"/> & ]]>" + fuzzChild) },
        { "white space between '<' and the name", inState ("< PARAM id=\"fuzz\" value=\"0.1\"/>") },
        { "a close tag's name is not compared", inState ("<PARAM id=\"fuzz\" value=\"0.1\"></WRONG>") },
        { "a name and '=' without a quote end the element", inState ("<X a=b/>" + fuzzChild) },
        { "cut inside the root's end tag", declaration + "<state>" + fuzzChild + "</sta" },
        { "anything after the root", inState (fuzzChild) + "&bogus;<!DOCTYPE x><a><a><a>" },
        { "base64 attribute without its plain twin", withNote ("x\" base64:blob=\"" + base64Value) },
        { "names that differ in case", inState ("<PARAM id=\"fuzz\" value=\"0.1\" VALUE=\"0.9\" Value=\"0.5\"/>") },
        { "the same names on different elements", inState (fuzzChild + "<X value=\"1\" id=\"2\"/>") },
        { "single quotes around double quotes", inState ("<PARAM id=\"fuzz\" value=\"0.1\" other='\"&quot;'/>") },
        { "tabs and line breaks between attributes",
          inState ("<PARAM\tid=\"fuzz\"\r\n  value=\"0.1\"\n/>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Pedal pedal;
        pedal.apvts.getParameter ("fuzz")->setValueNotifyingHost (0.33f);
        restore (pedal, wrap (c.document));
        EXPECT_EQ (pedal.apvts.getRawParameterValue ("fuzz")->load(), 0.1f);

        // What was taken is saved in a form that is taken again, unchanged.
        const auto saved = save (pedal);
        EXPECT_TRUE (stateDocument::isRestorable (saved.data(), (int) saved.size()));
        Pedal reopened;
        restore (reopened, saved);
        EXPECT_EQ (save (reopened), saved);
        EXPECT_EQ (valuesOf (reopened), valuesOf (pedal));
    }
}
