#include "XmlShapeCheck.h"

#include <juce_core/juce_core.h>

#include <set>
#include <string>
#include <string_view>

namespace
{
using juce::CharacterFunctions;
using juce::CharPointer_ASCII;
using juce::CharPointer_UTF8;
using juce::juce_wchar;

// The reader's name characters: ASCII letters, digits and _-:. below 160,
// and whatever the C library calls a letter or digit above.
bool isIdentifierChar (juce_wchar c)
{
    if (c < 160)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-' || c == ':' || c == '.';

    return CharacterFunctions::isLetterOrDigit (c);
}

CharPointer_UTF8 findEndOfToken (CharPointer_UTF8 p)
{
    while (isIdentifierChar (*p))
        ++p;

    return p;
}

// The property an attribute becomes: the tree turns "base64:NAME" into NAME
// when the value decodes. Stripping every such prefix can only make more
// names collide, never fewer.
std::string_view propertyName (std::string_view attributeName)
{
    constexpr std::string_view prefix = "base64:";

    while (attributeName.substr (0, prefix.size()) == prefix)
        attributeName.remove_prefix (prefix.size());

    return attributeName;
}

bool isScalarValue (int64_t code)
{
    return code >= 1 && code <= 0x10FFFF && ! (code >= 0xD800 && code <= 0xDFFF);
}

// Each step mirrors a function of juce::XmlDocument (readTag its
// readNextElement, readContent and readText its readChildElements, the
// others their namesakes), moving the cursor and the out-of-data flag
// exactly as the reader does: its quirks (it carries on after running out of
// data in places, and starts text again from before the white space it
// skipped) decide where elements begin and end. Where the reader records an
// error that fails the parse, the walk stops with a refusal. The reader's
// recursion becomes a depth count, since a level carries no other state.
class ShapeWalk
{
public:
    ShapeWalk (const char* text, int maxDepthToAllow) : input (text), maxDepth (maxDepthToAllow) {}

    bool readDocument()
    {
        if (input.isEmpty())
            return false;

        // The reader's check for an XML declaration comes after this skip,
        // which has already passed every <?...?>, so it never fires.
        skipNextWhiteSpace();

        if (CharacterFunctions::compareUpTo (input, CharPointer_ASCII ("<!DOCTYPE"), 9) == 0)
            return false;

        skipNextWhiteSpace();

        if (outOfData || *input != '<')
            return false; // no root element

        switch (readTag())
        {
            case Tag::refused: return false;
            case Tag::closed:  return true;
            case Tag::open:    break;
        }

        return readContent();
    }

private:
    enum class Tag
    {
        refused,
        closed, // the element ended with its start tag; its parent reads on
        open    // '>' was read: the element's content follows
    };

    // The content of the open elements, until the root closes.
    bool readContent()
    {
        while (depth > 0)
        {
            const auto preWhiteSpaceInput = input;
            skipNextWhiteSpace();

            if (outOfData)
                return false; // unmatched tags

            if (*input == '<')
            {
                const auto c1 = input[1];

                if (c1 == '/')
                {
                    // Any close tag ends the innermost element; its name is not compared.
                    const auto closeTag = input.indexOf ((juce_wchar) '>');

                    if (closeTag >= 0)
                        input += closeTag + 1;

                    --depth;
                }
                else if (c1 == '!' && CharacterFunctions::compareUpTo (input + 2, CharPointer_ASCII ("[CDATA["), 7) == 0)
                {
                    if (! skipCData())
                        return false;
                }
                else if (readTag() == Tag::refused)
                {
                    return false;
                }
            }
            else if (! readText (preWhiteSpaceInput))
            {
                return false;
            }
        }

        return true;
    }

    // From the '<' of a start tag to the end of the tag.
    Tag readTag()
    {
        if (++depth > maxDepth)
            return Tag::refused;

        ++input;
        auto endOfName = findEndOfToken (input);

        if (endOfName == input)
        {
            // White space and comments may stand between '<' and the name.
            skipNextWhiteSpace();
            endOfName = findEndOfToken (input);

            if (endOfName == input)
                return Tag::refused; // tag name missing
        }

        input = endOfName;
        std::set<std::string_view> properties;

        for (;;)
        {
            skipNextWhiteSpace();
            const auto c = *input;

            if (c == '/' && input[1] == '>')
            {
                input += 2;
                break;
            }

            if (c == '>')
            {
                ++input;
                return Tag::open;
            }

            if (! isIdentifierChar (c))
            {
                if (outOfData)
                    break;

                return Tag::refused; // illegal character
            }

            const auto nameStart = input;
            input = findEndOfToken (input);
            const std::string_view name (nameStart.getAddress(),
                                         (size_t) (input.getAddress() - nameStart.getAddress()));
            skipNextWhiteSpace();

            if (readNextChar() != '=')
                return Tag::refused; // expected '='

            skipNextWhiteSpace();

            // A name and '=' without a quote end the element, with no error;
            // the parent reads on from this very character.
            if (*input != '"' && *input != '\'')
                break;

            if (! properties.insert (propertyName (name)).second)
                return Tag::refused;

            if (! readQuotedString())
                return Tag::refused;
        }

        --depth;
        return Tag::closed;
    }

    bool readQuotedString()
    {
        const auto quote = readNextChar();

        while (! outOfData)
        {
            const auto c = readNextChar();

            if (c == quote)
                break;

            --input;

            if (c == '&')
            {
                if (! readEntity())
                    return false;
            }
            else
            {
                for (;;)
                {
                    const auto character = *input;

                    if (character == quote)
                    {
                        ++input;
                        return true;
                    }

                    if (character == '&')
                        break;

                    if (character == 0)
                        return false; // unmatched quotes

                    ++input;
                }
            }
        }

        return true;
    }

    // The reader starts a text block again from before the white space (and
    // the comments and <?...?>) it skipped, and reads comments inside text
    // itself. Text that cannot get past its first character would be read
    // from the same spot again for ever.
    bool readText (CharPointer_UTF8 start)
    {
        input = start;

        for (;;)
        {
            const auto c = *input;

            if (c == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    const auto closeComment = input.indexOf (CharPointer_ASCII ("-->"));

                    if (closeComment < 0)
                        return false; // unterminated comment

                    input += closeComment + 3;
                    continue;
                }

                break;
            }

            if (c == 0)
                return false; // unmatched tags

            if (c == '&')
            {
                if (! readEntity())
                    return false;
            }
            else
            {
                ++input;
            }
        }

        return input != start;
    }

    // The predefined five, as loosely as the reader matches them, or a
    // complete character reference to a scalar value within the reader's
    // digit limits; anything else the reader gets wrong in one way or another.
    bool readEntity()
    {
        ++input;

        for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::char_traits<char>::length (name);

            if (input.compareIgnoreCaseUpTo (CharPointer_ASCII (name), length) == 0)
            {
                input += length;
                return true;
            }
        }

        if (*input != '#')
            return false;

        ++input;
        const bool hex = (*input == 'x' || *input == 'X');

        if (hex)
            ++input;
        else if (! (*input >= '0' && *input <= '9'))
            return false;

        const int maxDigits = hex ? 8 : 12;
        int64_t code = 0;
        int numDigits = 0;

        for (; *input != ';'; ++input)
        {
            const auto digit = hex ? CharacterFunctions::getHexDigitValue (*input)
                                   : ((*input >= '0' && *input <= '9') ? (int) (*input - '0') : -1);

            if (digit < 0 || ++numDigits > maxDigits)
                return false;

            code = code * (hex ? 16 : 10) + digit;
        }

        ++input;
        return numDigits > 0 && isScalarValue (code);
    }

    bool skipCData()
    {
        input += 9;

        for (;;)
        {
            const auto c0 = *input;

            if (c0 == 0)
                return false; // unterminated CDATA section

            if (c0 == ']' && input[1] == ']' && input[2] == '>')
            {
                input += 3;
                return true;
            }

            ++input;
        }
    }

    void skipNextWhiteSpace()
    {
        for (;;)
        {
            input.incrementToEndOfWhitespace();

            if (input.isEmpty())
            {
                outOfData = true;
                break;
            }

            if (*input == '<')
            {
                if (input[1] == '!' && input[2] == '-' && input[3] == '-')
                {
                    input += 4;
                    const auto closeComment = input.indexOf (CharPointer_ASCII ("-->"));

                    if (closeComment < 0)
                    {
                        outOfData = true;
                        break;
                    }

                    input += closeComment + 3;
                    continue;
                }

                if (input[1] == '?')
                {
                    input += 2;
                    const auto closeBracket = input.indexOf (CharPointer_ASCII ("?>"));

                    if (closeBracket < 0)
                    {
                        outOfData = true;
                        break;
                    }

                    input += closeBracket + 2;
                    continue;
                }
            }

            break;
        }
    }

    juce_wchar readNextChar()
    {
        const auto c = input.getAndAdvance();

        if (c == 0)
        {
            outOfData = true;
            --input;
        }

        return c;
    }

    CharPointer_UTF8 input;
    bool outOfData = false;
    int depth = 0;
    const int maxDepth;
};
} // namespace

bool hasSafeXmlShape (const char* text, int maxDepth)
{
    return ShapeWalk (text, maxDepth).readDocument();
}
