#include "StateDocument.h"
#include "StrictUtf8.h"
#include "XmlShapeCheck.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

namespace stateDocument
{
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
    const std::string text (span, zero != nullptr ? (size_t) (zero - span) : spanSize);

    return isStrictUtf8 (text.data(), text.size()) && hasSafeXmlShape (text.c_str(), maxDepth);
}
} // namespace stateDocument
