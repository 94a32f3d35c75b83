/*
 * Defines the identifiers of the SDK interfaces the host uses, and two helpers that turn SDK
 * strings and class ids into text.
 */
#include "Vst3.h"

#include <cstdio>

namespace Steinberg
{
DEF_CLASS_IID (FUnknown)
DEF_CLASS_IID (IPluginBase)
DEF_CLASS_IID (IPluginFactory)
DEF_CLASS_IID (IPluginFactory2)
DEF_CLASS_IID (IPluginFactory3)
DEF_CLASS_IID (IBStream)
DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)
namespace Linux
{
DEF_CLASS_IID (IRunLoop)
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
}
namespace Vst
{
DEF_CLASS_IID (IComponent)
DEF_CLASS_IID (IAudioProcessor)
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IComponentHandler)
DEF_CLASS_IID (IConnectionPoint)
DEF_CLASS_IID (IHostApplication)
DEF_CLASS_IID (IParameterChanges)
DEF_CLASS_IID (IParamValueQueue)
DEF_CLASS_IID (IUnitInfo)
DEF_CLASS_IID (IMessage)
DEF_CLASS_IID (IAttributeList)
DEF_CLASS_IID (IProcessContextRequirements)
DEF_CLASS_IID (IMidiMapping)
DEF_CLASS_IID (IEditController2)
namespace ChannelContext
{
DEF_CLASS_IID (IInfoListener)
}
}
}

namespace host
{
std::string toUtf8 (const Vst::String128 text)
{
    std::string result;
    // Stops at the first zero or after all 128 units. Each unit becomes one to three UTF-8 bytes,
    // e.g. 0xE9 gives 0xC3 0xA9 and 0x20AC gives 0xE2 0x82 0xAC.
    for (int i = 0; i < 128 && text[i] != 0; ++i)
    {
        const auto c = (char32_t) text[i];
        if (c < 0x80)
            result += (char) c;
        else if (c < 0x800)
        {
            result += (char) (0xC0 | (c >> 6));
            result += (char) (0x80 | (c & 0x3F));
        }
        else
        {
            result += (char) (0xE0 | (c >> 12));
            result += (char) (0x80 | ((c >> 6) & 0x3F));
            result += (char) (0x80 | (c & 0x3F));
        }
    }
    return result;
}

std::string tuidToHex (const TUID id)
{
    std::string result;
    char byte[4];
    for (int i = 0; i < 16; ++i)
    {
        // The cast through uint8 keeps a negative char byte at two digits, so the 16 bytes give 32
        // uppercase hex characters; byte holds two digits and the terminator.
        std::snprintf (byte, sizeof (byte), "%02X", (unsigned) (uint8) id[i]);
        result += byte;
    }
    return result;
}
} // namespace host
