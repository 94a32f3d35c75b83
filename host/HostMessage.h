#pragma once

#include "Vst3.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace host
{
// The attributes of a message, as a plug-in fills and reads them.
class HostAttributeList final : public HostShared<Vst::IAttributeList>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

    tresult PLUGIN_API setInt (AttrID id, int64 value) override;
    tresult PLUGIN_API getInt (AttrID id, int64& value) override;
    tresult PLUGIN_API setFloat (AttrID id, double value) override;
    tresult PLUGIN_API getFloat (AttrID id, double& value) override;
    tresult PLUGIN_API setString (AttrID id, const Vst::TChar* string) override;
    tresult PLUGIN_API getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes) override;
    tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) override;
    tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) override;

private:
    using Value = std::variant<int64, double, std::u16string, std::vector<uint8>>;

    template <typename Type>
    const Type* find (AttrID id) const;

    tresult store (AttrID id, Value value);

    template <typename Type>
    tresult fetch (AttrID id, Type& value) const;

    std::map<std::string, Value> values;
};

// A message between the plug-in's two halves: made by the host when the
// plug-in asks for one, deleted by its last release.
class HostMessage final : public HostShared<Vst::IMessage>
{
public:
    HostMessage();

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;

    FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    void PLUGIN_API setMessageID (FIDString newId) override { id = newId != nullptr ? newId : ""; }
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes.get(); }

private:
    std::string id;
    Ptr<HostAttributeList> attributes;
};
} // namespace host
