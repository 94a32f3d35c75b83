#include "../fuzz/ThreadCpuTime.h"
#include "StateBlob.h"
#include "StateDocument.h"

#include <gtest/gtest.h>

#include <memory>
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

// Whether an element the reader built keeps to the rules a restore checks,
// as the reader sees it: depth, attributes per element, one attribute per
// property, and a base64: count of plain digits that the text carries.
bool keepsTheRules (const juce::XmlElement& element, int depth = 1)
{
    if (depth > stateDocument::maxDepth || element.getNumAttributes() > stateDocument::maxAttributesPerElement)
        return false;

    std::set<juce::String> names;
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto name = element.getAttributeName (i);
        if (! names.insert (propertyName (name)).second)
            return false;

        if (name.startsWith ("base64:"))
        {
            const auto value = element.getAttributeValue (i);
            const auto count = value.upToFirstOccurrenceOf (".", false, false);
            const auto carried =
                value.fromFirstOccurrenceOf (".", false, false)
                    .retainCharacters (
                        "+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz");
            if (! value.contains (".") || count.isEmpty() || count.length() > 9 || ! count.containsOnly ("0123456789")
                || count.getLargeIntValue() * 8 > carried.length() * 6)
                return false;
        }
    }

    for (auto* child : element.getChildIterator())
        if (! child->isTextElement() && ! keepsTheRules (*child, depth + 1))
            return false;

    return true;
}

// No binary property of the tree is larger than the document it came from.
bool blocksFit (const juce::ValueTree& tree, size_t documentSize)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
        if (auto* block = tree.getProperty (tree.getPropertyName (i)).getBinaryData();
            block != nullptr && block->getSize() > documentSize)
            return false;

    for (const auto& child : tree)
        if (! blocksFit (child, documentSize))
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
    // and far beyond the bound, a repeated attribute or a base64: value of
    // any count in a parameter's tag, a DOCTYPE, entities the reader gets
    // wrong, processing instructions, and attribute runs around the bound.
    std::string hostileEdit (std::string text)
    {
        const char* const invalidUtf8[] { "\x80", "\xBF", "\xC3", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80",
                                          "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
                                          "\xF5\x80\x80\x80", "\xF8", "\xFF", "\xE2\x82", "\xF0\x9D\x84" };
        const char* const repeats[] { " value=\"0.9\"", " value=\"nan\"", " base64:value=\"3.MLbyB\"", " id=\"silt\"",
                                      " value='1'", " base64:b=\"-1.\"", " base64:b=\"2147483647.\"",
                                      " base64:b=\"3.ABC\"", " base64:b=\"3.ABCD\"" };
        const char* const entities[] { "&bogus;", "&#0;", "&#xD800;", "&#x110000;", "&#x;", "&#12a;", "&<a><b>;",
                                       "&amp", "&#x", "&#0000000000065;", "&#x000000041;" };

        const auto at = (size_t) below ((int) text.size() + 1);

        switch (below (7))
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

            case 4:
                return text.insert (at, pick ({ "<?pi?>", "<?pi?>x", "\xEF\xBB\xBF" }));

            case 5:
            {
                const auto tag = text.find ("<PARAM", (size_t) below ((int) text.size()));
                std::string run;
                for (int i = below (4) + stateDocument::maxAttributesPerElement - 4; i >= 0; --i)
                    run += " n" + std::to_string (i) + "=\"\"";
                return text.insert (tag == std::string::npos ? at : tag + 6, run);
            }

            default:
                return text.insert (at, pick (entities));
            }
    }

    // Documents mostly of well-formed XML, with each rule's shape at and past
    // its bound now and then: nesting around the depth bound, attribute runs
    // around the attribute bound, base64: values with every kind of count,
    // references with many digits, non-ASCII names, processing instructions
    // and a DOCTYPE.
    std::string reference()
    {
        const bool hexadecimal = below (2) == 0;
        const auto zeros = std::string ((size_t) below (hexadecimal ? 9 : 13), '0');
        return hexadecimal ? "&#x" + zeros + "41;" : "&#" + zeros + "65;";
    }

    std::string base64Value()
    {
        if (below (2) == 0)
        {
            const auto count = below (7);
            auto value = std::to_string (count) + ".";
            for (int i = (count * 8 + 5) / 6 + below (2) - below (2); i > 0; --i)
                value += pick ({ "A", "z", "+", ".", "0", "9" });
            return value;
        }

        const char* const counts[] { "0",      "1",          "2",          "3",  "00002", "&#50;", "-1",
                                     "&#45;1", "2147483647", "4294967297", "+1", " 1",    "",      "32769" };
        const char* const texts[] { "", "A", "AB", "ABC", "ABCD", "A B", "ABCDEFGH", "\xC3\xA9\xC3\xA9", "+z.9" };
        return std::string (pick (counts)) + (below (8) == 0 ? "" : ".") + pick (texts);
    }

    std::string attributeValue (bool base64)
    {
        if (base64)
            return base64Value();

        if (below (4) == 0)
            return reference();

        return pick ({ "", "x", "0.5", "caf\xC3\xA9", "&amp;&lt;&quot;", "&#233;", "&#x1F600;", "a\tb\r\nc", "'" });
    }

    std::string attributeRun()
    {
        const auto max = stateDocument::maxAttributesPerElement;
        const auto count = below (10) == 0 ? max - 1 + below (3) : below (4);
        std::string run;

        for (int i = 0; i < count; ++i)
        {
            std::string name =
                count > 4 ? "n" + std::to_string (i) : pick ({ "a", "b", "value", "x:y", "caf\xC3\xA9" });
            const bool base64 = count <= 4 && below (3) == 0;
            if (base64)
                name = pick ({ "base64:", "base64:", "base64:base64:" }) + name;
            run += " " + name + "=\"" + (count > 4 ? std::string() : attributeValue (base64)) + "\"";
        }

        return run;
    }

    std::string element (int depth)
    {
        const std::string name =
            below (20) == 0 ? pick ({ "\xC3\xA9", "a\xC2\xB7" }) : pick ({ "a", "PARAM", "x:y", "_z.1-2" });
        auto element = "<" + name + attributeRun();

        if (below (4) == 0)
            return element + "/>";

        element += ">";
        for (int i = below (depth < 5 ? 4 : 2); i > 0; --i)
        {
            switch (below (10))
            {
            case 0:
            case 1:
            case 2:
                element += this->element (depth + 1);
                break;
            case 3:
                element += pick ({ "text", "caf\xC3\xA9", " &amp; ", "\r\n", "]]>" });
                break;
            case 4:
                element += reference();
                break;
            case 5:
                element += pick ({ "<!-- c -->", "<![CDATA[<x>&amp;&#0000000000065;]]>" });
                break;
            case 6:
                element += below (8) == 0 ? "<?p?>" : "";
                break;
            case 7:
            {
                std::string open, close;
                for (int level = depth + 1; level < stateDocument::maxDepth + below (4) - 1; ++level)
                {
                    open += "<g>";
                    close += "</g>";
                }
                element += open + close;
                break;
            }
            default:
                element += below (4) == 0 ? pick ({ "<", "&", "</x>", "<a b=c/>" }) : "";
                break;
            }
        }

        return element + "</" + name + ">";
    }

    std::string xmlDocument()
    {
        return std::string (pick ({ "", "", "", declaration.c_str(), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                    "<!-- c -->", "<?p?> ", "\xEF\xBB\xBF", "<!DOCTYPE a>" }))
               + element (1) + pick ({ "", "", "<!-- c -->", "<?p?>", "x" });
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

// Whatever the check takes, the framework's reader gives an element and the
// tree conversion a tree, within the time bound and with no block larger
// than the document; and the reader's own view of it keeps to the rules.
TEST_F (StateFuzz, WhatTheCheckTakesTheFrameworkReadsWithinTheBounds)
{
    // In the CPU time of this thread, which a busy machine does not stretch;
    // AddressSanitizer makes every allocation several times dearer.
   #if defined(__SANITIZE_ADDRESS__)
    constexpr double timeBoundMs = 100.0;
   #else
    constexpr double timeBoundMs = 20.0;
   #endif
    int taken = 0, refused = 0;

    for (int i = 0; i < 8000; ++i)
    {
        const auto document = xmlDocument();
        const auto blob = wrap (document);

        if (! stateDocument::isRestorable (blob.data(), (int) blob.size()))
        {
            ++refused;
            continue;
        }

        ++taken;
        std::unique_ptr<juce::XmlElement> element;
        juce::ValueTree tree;

        // A cache or the name pool's sweep may slow one run; a document at fault is slow every time.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const ThreadCpuTime reading;
            element = juce::AudioProcessor::getXmlFromBinary (blob.data(), (int) blob.size());
            ASSERT_NE (element, nullptr) << "document " << i << ": " << document;
            tree = juce::ValueTree::fromXml (*element);
            if (reading.elapsedMilliseconds() < timeBoundMs)
                break;
            ASSERT_EQ (attempt, 0) << "document " << i << " read too slowly: " << document;
        }

        ASSERT_TRUE (keepsTheRules (*element)) << "document " << i << ": " << document;
        ASSERT_TRUE (blocksFit (tree, document.size())) << "document " << i << ": " << document;

        Pedal pedal;
        restore (pedal, blob);
        expectParametersIntact (pedal);
        if (HasFatalFailure())
            FAIL() << "document " << i << ": " << document;
    }

    // Both answers must be common, or the comparison proves little.
    EXPECT_GT (taken, 1000);
    EXPECT_GT (refused, 1000);
}
