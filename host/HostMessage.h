#pragma once

#include "Vst3.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace host
{
// The attributes of a message, as a plug-in fills and reads them.
class HostAttributeList final : public Vst::IAttributeList
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

    tresult PLUGIN_API setInt (AttrID id, int64 value) override;
    tresult PLUGIN_API getInt (AttrID id, int64& value) override;
    tresult PLUGIN_API setFloat (AttrID id, double value) override;
    tresult PLUGIN_API getFloat (AttrID id, double& value) override;
    tresult PLUGIN_API setString (AttrID id, const Vst::TChar* string) override;
    tresult PLUGIN_API getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes) override;
    tresult PLUGIN_API setBinary (AttrID id, const void* data, uint32 sizeInBytes) override;
    tresult PLUGIN_API getBinary (AttrID id, const void*& data, uint32& sizeInBytes) override;

private:
    template <typename Value>
    const Value* find (AttrID id) const;

    using Value = std::variant<int64, double, std::u16string, std::vector<uint8>>;
    std::map<std::string, Value> values;
    std::atomic<uint32> refCount { 1 };
};

// A message between the plug-in's two halves: made by the host when the
// plug-in asks for one, deleted by its last release.
class HostMessage final : public Vst::IMessage
{
public:
    HostMessage();

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

    FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    void PLUGIN_API setMessageID (FIDString newId) override { id = newId != nullptr ? newId : ""; }
    Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes.get(); }

private:
    ~HostMessage() = default;

    std::string id;
    Ptr<HostAttributeList> attributes;
    std::atomic<uint32> refCount { 1 };
};
} // namespace host
