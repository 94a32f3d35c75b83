#include "StateDocument.h"

#include <expat.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <memory>
#include <set>
#include <string_view>

namespace stateDocument
{
namespace
{
bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

bool isAsciiName (std::string_view name)
{
    for (auto c : name)
        if (! isNameCharacter (c))
            return false;

    return ! name.empty();
}

constexpr std::string_view base64Prefix = "base64:";

bool startsWithBase64Prefix (std::string_view name) { return name.substr (0, base64Prefix.size()) == base64Prefix; }

// The property an attribute becomes: the tree turns "base64:NAME" into NAME.
// It strips the prefix once; stripping every one can only make more names
// collide, never fewer.
std::string_view propertyName (std::string_view attributeName)
{
    while (startsWithBase64Prefix (attributeName))
        attributeName.remove_prefix (base64Prefix.size());

    return attributeName;
}

// The tree decodes a "base64:" value as "count.text": it makes a block of
// count bytes (read as a signed int, so "-1" or a long number asks for up to
// 2^64), then fills it from the text, six bits from each character between
// '+' and 'z' and none from the others. The count must be plain digits and
// no more than the text carries.
bool carriesItsByteCount (std::string_view value)
{
    const auto dot = value.find ('.');

    if (dot == 0 || dot == std::string_view::npos)
        return false;

    size_t count = 0;

    for (auto c : value.substr (0, dot))
    {
        if (c < '0' || c > '9')
            return false;

        count = count * 10 + (size_t) (c - '0');

        if (count > maxTextBytes)
            return false;
    }

    size_t carriedBits = 0;

    for (auto c : value.substr (dot + 1))
        if (c >= '+' && c <= 'z')
            carriedBits += 6;

    return count * 8 <= carriedBits;
}

// The reader counts the digits of a character reference, leading zeros
// included, and fails the whole document past 8 hexadecimal or 12 decimal.
bool referencesFitTheReader (std::string_view markup)
{
    for (auto at = markup.find ("&#"); at != std::string_view::npos; at = markup.find ("&#", at + 2))
    {
        auto digits = markup.substr (at + 2);
        const bool hexadecimal = digits.substr (0, 1) == "x";

        if (hexadecimal)
            digits.remove_prefix (1);

        if (digits.find (';') > (hexadecimal ? 8u : 12u))
            return false;
    }

    return true;
}

class DocumentCheck
{
public:
    explicit DocumentCheck (std::string_view documentText)
        : text (documentText)
    {
        auto* p = parser.get();
        XML_SetUserData (p, this);
        XML_SetStartDoctypeDeclHandler (p, startDoctype);
        XML_SetElementHandler (p, startElement, endElement);
        XML_SetProcessingInstructionHandler (p, processingInstruction);
        XML_SetCdataSectionHandler (p, startCData, endCData);
        XML_SetCharacterDataHandler (p, characterData);
    }

    bool passes()
    {
        // The framework's reader does not skip a byte order mark and finds no element after one.
        if (parser == nullptr || text.substr (0, 3) == "\xEF\xBB\xBF")
            return false;

        return XML_Parse (parser.get(), text.data(), (int) text.size(), XML_TRUE) == XML_STATUS_OK && ! refused;
    }

private:
    void refuse()
    {
        refused = true;
        XML_StopParser (parser.get(), XML_FALSE);
    }

    // The markup expat is reporting, as it stands in the text.
    std::string_view currentMarkup() const
    {
        const auto index = XML_GetCurrentByteIndex (parser.get());
        const auto count = XML_GetCurrentByteCount (parser.get());

        if (index < 0 || count <= 0 || (size_t) index >= text.size())
            return {};

        return text.substr ((size_t) index, (size_t) count);
    }

    bool takesElement (const XML_Char* name, const XML_Char** attributes)
    {
        if (++depth > maxDepth || ! isAsciiName (name) || ! referencesFitTheReader (currentMarkup()))
            return false;

        std::set<std::string_view> properties;
        int numAttributes = 0;

        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
        {
            const std::string_view attributeName (attribute[0]);
            const auto property = propertyName (attributeName);

            if (++numAttributes > maxAttributesPerElement || ! isAsciiName (attributeName) || property.empty()
                || ! properties.insert (property).second)
                return false;

            if (startsWithBase64Prefix (attributeName) && ! carriesItsByteCount (attribute[1]))
                return false;
        }

        return true;
    }

    static void XMLCALL startDoctype (void* check, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<DocumentCheck*> (check)->refuse();
    }

    static void XMLCALL startElement (void* check, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = *static_cast<DocumentCheck*> (check);

        if (! self.takesElement (name, attributes))
            self.refuse();
    }

    static void XMLCALL endElement (void* check, const XML_Char*) { --static_cast<DocumentCheck*> (check)->depth; }

    static void XMLCALL processingInstruction (void* check, const XML_Char*, const XML_Char*)
    {
        auto& self = *static_cast<DocumentCheck*> (check);

        if (self.depth > 0)
            self.refuse();
    }

    static void XMLCALL startCData (void* check) { static_cast<DocumentCheck*> (check)->inCData = true; }
    static void XMLCALL endCData (void* check) { static_cast<DocumentCheck*> (check)->inCData = false; }

    // Outside CDATA a character reference in the text is reported on its own.
    static void XMLCALL characterData (void* check, const XML_Char*, int)
    {
        auto& self = *static_cast<DocumentCheck*> (check);

        if (! self.inCData && ! referencesFitTheReader (self.currentMarkup()))
            self.refuse();
    }

    // Forced to UTF-8: the reader takes every document as UTF-8, whatever it declares.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype (&XML_ParserFree)> parser { XML_ParserCreate ("UTF-8"),
                                                                                            XML_ParserFree };
    std::string_view text;
    int depth = 0;
    bool inCData = false;
    bool refused = false;
};
} // namespace

bool isRestorable (const void* data, int sizeInBytes)
{
    // The same header tests as juce::AudioProcessor::getXmlFromBinary.
    constexpr juce::uint32 magic = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return false;

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
        return false;

    // The reader copies the whole span before it stops at a zero byte.
    const auto spanSize = (size_t) juce::jmin (sizeInBytes - 8, textLength);

    if (spanSize > maxTextBytes)
        return false;

    const auto* span = static_cast<const char*> (data) + 8;
    const auto* zero = static_cast<const char*> (std::memchr (span, 0, spanSize));

    return DocumentCheck ({ span, zero != nullptr ? (size_t) (zero - span) : spanSize }).passes();
}
} // namespace stateDocument
