/*
 * Stores message attributes as variants keyed by id. A setter replaces whatever the id held, and a
 * getter succeeds only when the stored type matches the one asked for. answer is the
 * queryInterface shared by both classes: it hands out one interface or FUnknown and adds a
 * reference. Each HostMessage creates its own attribute list on construction.
 */
#include "HostMessage.h"

#include <algorithm>
#include <cstring>

namespace host
{
namespace
{
template <typename Object, typename Interface>
tresult answer (Object* object, Interface* asInterface, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, Interface::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        object->addRef();
        *obj = asInterface;
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}
} // namespace

tresult PLUGIN_API HostAttributeList::queryInterface (const TUID iid, void** obj)
{
    return answer (this, static_cast<Vst::IAttributeList*> (this), iid, obj);
}

template <typename Type>
const Type* HostAttributeList::find (AttrID id) const
{
    if (id == nullptr)
        return nullptr;
    const auto found = values.find (id);
    // get_if yields null when the stored type differs, so setInt followed by getFloat on the same
    // id returns kResultFalse.
    return found != values.end() ? std::get_if<Type> (&found->second) : nullptr;
}

tresult HostAttributeList::store (AttrID id, Value value)
{
    if (id == nullptr)
        return kInvalidArgument;
    // This overwrites any earlier value for the id, whatever its type.
    values[id] = std::move (value);
    return kResultOk;
}

template <typename Type>
tresult HostAttributeList::fetch (AttrID id, Type& value) const
{
    const auto* found = find<Type> (id);
    if (found == nullptr)
        return kResultFalse;
    value = *found;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setInt (AttrID id, int64 value) { return store (id, value); }
tresult PLUGIN_API HostAttributeList::getInt (AttrID id, int64& value) { return fetch (id, value); }
tresult PLUGIN_API HostAttributeList::setFloat (AttrID id, double value) { return store (id, value); }
tresult PLUGIN_API HostAttributeList::getFloat (AttrID id, double& value) { return fetch (id, value); }

tresult PLUGIN_API HostAttributeList::setString (AttrID id, const Vst::TChar* string)
{
    if (string == nullptr)
        return kInvalidArgument;
    // The string is copied up to its first zero char16.
    return store (id, std::u16string (reinterpret_cast<const char16_t*> (string)));
}

tresult PLUGIN_API HostAttributeList::getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    const auto* found = find<std::u16string> (id);
    // Capacity is counted in chars: 10 bytes give 5, so at most 4 chars are copied plus the
    // terminator; an odd trailing byte is ignored.
    const auto capacity = sizeInBytes / sizeof (Vst::TChar);
    if (found == nullptr || string == nullptr || capacity == 0)
        return kResultFalse;

    // Cut to fit, always terminated.
    const auto length = std::min<size_t> (found->size(), capacity - 1);
    std::memcpy (string, found->data(), length * sizeof (Vst::TChar));
    string[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
    // A null pointer with size 0 stores an empty byte vector.
    if (data == nullptr && sizeInBytes > 0)
        return kInvalidArgument;
    const auto* bytes = static_cast<const uint8*> (data);
    return store (id, std::vector<uint8> (bytes, bytes + sizeInBytes));
}

tresult PLUGIN_API HostAttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
    const auto* found = find<std::vector<uint8>> (id);
    if (found == nullptr)
        return kResultFalse;
    // The pointer refers into the stored vector, so it stays valid only until the id is set again
    // or the list is destroyed.
    data = found->data();
    sizeInBytes = (uint32) found->size();
    return kResultOk;
}

HostMessage::HostMessage()
    : attributes (new HostAttributeList)
{
}

tresult PLUGIN_API HostMessage::queryInterface (const TUID iid, void** obj)
{
    return answer (this, static_cast<Vst::IMessage*> (this), iid, obj);
}
} // namespace host
