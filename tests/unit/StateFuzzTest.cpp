#include "StateBlob.h"
#include "StateDocument.h"
#include "XmlShapeCheck.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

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

// The property name an attribute becomes, "base64:" prefixes stripped.
juce::String propertyName (juce::String name)
{
    while (name.startsWith ("base64:"))
        name = name.substring (7);
    return name;
}

// Whether an element the reader built keeps to the rules a restore checks:
// no element deeper than maxDepth (the element itself at depth), and no
// attribute name twice on one element.
bool keepsTheRules (const juce::XmlElement& element, int maxDepth, int depth = 1)
{
    if (depth > maxDepth)
        return false;

    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (! names.insert (propertyName (element.getAttributeName (i))).second)
            return false;

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement() && ! keepsTheRules (*child, maxDepth, depth + 1))
            return false;

    return true;
}

int depthOf (const juce::ValueTree& tree)
{
    int deepest = 0;
    for (const auto& child : tree)
        deepest = std::max (deepest, depthOf (child));
    return deepest + 1;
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

    template <size_t n>
    const char* pick (const char* const (&choices)[n])
    {
        return choices[below ((int) n)];
    }

    // Edits aimed at the reader's weak spots: invalid UTF-8, nesting around
    // and far beyond the bound, a repeated attribute in a parameter's tag,
    // a DOCTYPE, and entities the reader gets wrong.
    std::string hostileEdit (std::string text)
    {
        const char* const invalidUtf8[] { "\x80", "\xBF", "\xC3", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80",
                                          "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                                          "\xF5\x80\x80\x80", "\xF8", "\xFF", "\xE2\x82", "\xF0\x9D\x84" };
        const char* const repeats[] { " value=\"0.9\"", " value=\"nan\"", " base64:value=\"3.MLbyB\"", " id=\"silt\"",
                                      " value='1'" };
        const char* const entities[] { "&bogus;", "&#0;", "&#xD800;", "&#x110000;", "&#x;", "&#12a;", "&<a><b>;",
                                       "&amp", "&#x" };

        const auto at = (size_t) below ((int) text.size() + 1);

        switch (below (5))
        {
            case 0:
                return text.insert (at, pick (invalidUtf8));

            case 1:
            {
                const auto levels = below (2) == 0 ? stateDocument::maxDepth - 2 + below (4) : 100 + below (5000);
                std::string open, close;
                for (int i = 0; i < levels; ++i)
                {
                    open += below (8) == 0 ? "< g>" : "<g>";
                    close += "</g>";
                }
                return text.insert (at, open + (below (2) == 0 ? close : std::string()));
            }

            case 2:
            {
                const auto tag = text.find ("<PARAM", (size_t) below ((int) text.size()));
                if (tag == std::string::npos)
                    return text.insert (at, pick (repeats));
                const auto times = 1 + below (2);
                for (int i = 0; i < times; ++i)
                    text.insert (tag + 6, pick (repeats));
                return text;
            }

            case 3:
            {
                const auto root = text.find ("<state");
                return text.insert (root == std::string::npos ? at : root, "<!DOCTYPE state [<!ENTITY v \"0.9\">]>");
            }

            default:
                return text.insert (at, pick (entities));
        }
    }

    // Small documents along the reader's grammar and its quirks: white space
    // after '<', comments and <?...?> between attributes, unquoted values
    // that end an element, close tags with other names, attribute names that
    // repeat (also behind base64:), CDATA, entities that are fine, raw UTF-8.
    // Only some documents hold <?...?>, since a refused one cannot be
    // compared with the reader.
    bool withInstructions = false;

    std::string gap()
    {
        switch (below (withInstructions ? 8 : 7))
        {
            case 0:  return "\t";
            case 1:  return "\r\n";
            case 2:  return " <!-- c --> ";
            case 3:  return "";
            case 7:  return " <?p q?> ";
            default: return " ";
        }
    }

    std::string quirkyElement (int depth)
    {
        const char* const names[] { "a", "b", "PARAM", "base64:a", "base64:base64:a", "\xC3\xA9" };
        const char* const values[] { "\"x\"", "'y'", "\"&amp;&#233;&LT;\"", "'\xE2\x82\xAC'", "\"\"", "\"v\"",
                                     "'w'", "z" };

        std::string element = below (6) == 0 ? "< " : "<";
        element += pick ({ "e", "f", "PARAM" });

        for (int i = below (4); i > 0; --i)
            element += std::string (" ") + pick (names) + gap() + "=" + gap() + pick (values);

        element += gap();

        if (below (4) == 0)
            return element + "/>";

        element += ">";
        for (int i = below (depth < 7 ? 4 : 1); i > 0; --i)
        {
            switch (below (7))
            {
                case 0:
                case 1:
                case 2:  element += quirkyElement (depth + 1); break;
                case 3:  element += pick ({ "text", "caf\xC3\xA9", " &amp; ", "&#x20AC;", "\r\n" }); break;
                case 4:  element += withInstructions ? pick ({ "<!-- c -->", "<?p?>", "<![CDATA[<x>&amp;]]>" })
                                                     : pick ({ "<!-- c -->", "<![CDATA[<x>&amp;]]>" }); break;
                case 5:  element += gap(); break;
                default: element += pick ({ "<x a=b/>", "</", "<", "=", "\"" }); break;
            }
        }

        return element + pick ({ "</e>", "</e>", "</e>", "</other>", "</", "" });
    }

    // Loose tokens, for the half-finished constructs a tree never produces.
    std::string tokenSoup()
    {
        const char* const tokens[] { "<", "<a", "< a", "</", "</a>", "<a>", "<b>", ">", "/>", "/", "=", "\"", "'", "a",
                                     "base64:a", " a=\"1\"", " a='2'", " a=\"", " ", "\r\n", "<!--", "-->", "<!-- c -->", "<!",
                                     "<![CDATA[", "]]>", "&amp;", "&#65;", "\xC3\xA9", "-", "[" };
        std::string document;
        for (int i = below (40); i >= 0; --i)
            document += pick (tokens);
        return document;
    }

    std::string quirkyDocument()
    {
        withInstructions = false;
        if (below (4) == 0)
            return tokenSoup();

        withInstructions = below (3) == 0;
        return std::string (below (2) == 0 ? declaration : "") + pick ({ "", "<!-- c -->", "<?p?> " })
             + quirkyElement (1) + pick ({ "", "<a>", "&bogus;" });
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

// Hostile edits of a saved document: whatever the check decides, a refusal
// changes nothing at all, and what it takes keeps depth and attribute names
// within the rules and saves as something it takes again.
TEST_F (StateFuzz, HostileEditsAreRefusedOrTakenWithinTheRules)
{
    Pedal source;
    source.apvts.getParameter ("fuzz")->setValueNotifyingHost (0.3f);
    const auto text = savedText (source);

    Pedal pedal;
    for (int i = 0; i < 1500; ++i)
    {
        auto edited = hostileEdit (text);
        if (below (3) == 0)
            edited = hostileEdit (edited);

        const auto before = save (pedal);
        const auto valuesBefore = valuesOf (pedal);
        const auto blob = wrap (edited);
        restore (pedal, blob);

        if (! stateDocument::isRestorable (blob.data(), (int) blob.size()))
        {
            ASSERT_EQ (save (pedal), before) << "after edit " << i;
            ASSERT_EQ (valuesOf (pedal), valuesBefore) << "after edit " << i;
            continue;
        }

        const auto state = pedal.apvts.copyState();
        ASSERT_LE (depthOf (state), stateDocument::maxDepth) << "after edit " << i;
        const auto saved = save (pedal);
        ASSERT_TRUE (stateDocument::isRestorable (saved.data(), (int) saved.size())) << "after edit " << i;
        expectParametersIntact (pedal);
        if (HasFatalFailure())
            FAIL() << "after edit " << i;
    }
}

// The check walks the text as the reader does. On documents free of what it
// refuses outright (invalid UTF-8, DOCTYPE, doubtful entities), it must take
// exactly those the reader parses within the rules; a small depth bound lets
// random documents cross it. A refused document with <?...?> inside its
// elements is not handed to the reader, which may be stuck on it for ever.
TEST_F (StateFuzz, TheCheckAgreesWithTheReader)
{
    constexpr int maxDepth = 4;
    int taken = 0, refused = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const auto document = quirkyDocument();
        const bool accepted = hasSafeXmlShape (document.c_str(), maxDepth);
        (accepted ? taken : refused)++;

        if (! accepted && withInstructions)
            continue;

        const auto element = juce::parseXML (juce::String::fromUTF8 (document.data(), (int) document.size()));
        const bool readWithinTheRules = element != nullptr && keepsTheRules (*element, maxDepth);
        ASSERT_EQ (accepted, readWithinTheRules) << "document " << i << ": " << document;
    }

    // Both answers must be common, or the comparison proves little.
    EXPECT_GT (taken, 2000);
    EXPECT_GT (refused, 2000);
}
