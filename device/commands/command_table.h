#pragma once

// What the sender waits for after a command has been written.
enum class ReplyKind : int {
    None = 0,         // returns once the packet is written
    Reply = 1,        // ends on the device's final status
    Ack = 2,          // a "pending" status already ends the call successfully
    ReplyAndAck = 3,  // "pending" extends the wait; the final status ends it
};

// Whether the packet asks the device for a reply / for an acknowledgement.
constexpr bool asksReply(ReplyKind kind)
{
    return kind == ReplyKind::Reply || kind == ReplyKind::ReplyAndAck;
}
constexpr bool asksAck(ReplyKind kind)
{
    return kind == ReplyKind::Ack || kind == ReplyKind::ReplyAndAck;
}

// A command the link itself knows by code: what it waits for, whether it may run before a
// session is open, and what it does.
struct CommandInfo
{
    int code;
    ReplyKind kind;
    bool preSession;
    const char* name;
};

// The session, identity and network commands. Device kinds' own commands are named beside the
// classes that send them.
namespace DeviceCmd {
inline constexpr CommandInfo DeviceInfo{2, ReplyKind::ReplyAndAck, true, "device information"};
inline constexpr CommandInfo SetNetConfig{7, ReplyKind::Ack, true, "write network configuration"};
inline constexpr CommandInfo GetNetConfig{8, ReplyKind::Reply, true, "read network configuration"};
inline constexpr CommandInfo SessionOpen{10, ReplyKind::ReplyAndAck, true, "session open"};
inline constexpr CommandInfo SessionClose{11, ReplyKind::Ack, false, "session close"};
// Allowed before a session as devices have always allowed it; nothing here sends it.
inline constexpr CommandInfo Reserved12{12, ReplyKind::ReplyAndAck, true, "reserved"};
inline constexpr CommandInfo GetCombinedNetConfig{32, ReplyKind::ReplyAndAck, true,
                                                  "read combined network configuration"};
inline constexpr CommandInfo SetCombinedNetConfig{33, ReplyKind::Ack, true,
                                                  "write combined network configuration"};
}  // namespace DeviceCmd

inline constexpr CommandInfo command_table[] = {
    DeviceCmd::DeviceInfo,   DeviceCmd::SetNetConfig, DeviceCmd::GetNetConfig,
    DeviceCmd::SessionOpen,  DeviceCmd::SessionClose, DeviceCmd::Reserved12,
    DeviceCmd::GetCombinedNetConfig, DeviceCmd::SetCombinedNetConfig,
};

// The table's entry of `code`, or null.
constexpr const CommandInfo* findCommand(int code)
{
    for (const CommandInfo& c : command_table) {
        if (c.code == code)
            return &c;
    }
    return nullptr;
}

// Whether a command code may run without an open session.
constexpr bool isPreSessionCommand(int code)
{
    const CommandInfo* c = findCommand(code);
    return c && c->preSession;
}
