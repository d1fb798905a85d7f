#pragma once
// The keyboard's command set: codes, packet counts and the pauses that pace each exchange.

#include <cstdint>

namespace zentrik {

// Write codes; a read request is the write code with bit 7 set.
inline constexpr std::uint8_t CMD_IDENTITY = 0x80;  // read only
inline constexpr std::uint8_t CMD_REPORT_RATE = 0x01;
inline constexpr std::uint8_t CMD_RESPONSE_TIME = 0x04;
inline constexpr std::uint8_t CMD_LIGHT_MODE = 0x08;
inline constexpr std::uint8_t CMD_GAME_MODE = 0x09;
inline constexpr std::uint8_t CMD_KEY_MAP = 0x0D;
inline constexpr std::uint8_t CMD_KEY_ENABLE = 0x0E;
inline constexpr std::uint8_t CMD_MACRO_BLOCK = 0x11;
inline constexpr std::uint8_t CMD_DIY_BLOCK = 0x12;
inline constexpr std::uint8_t CMD_FACTORY_RESET = 0x13;
inline constexpr std::uint8_t CMD_COLOUR_SLOT = 0x14;

inline constexpr int NoPause = -1;

// One row of the command table. Pauses are in milliseconds; 0 is a yield, NoPause is nothing.
struct CommandShape {
    std::uint8_t code;
    std::uint8_t packets;
    int afterRequest;
    int afterReply;       // reads: after the reply is fetched
    int afterPacket;      // after every packet but the last
    int afterLastPacket;  // after the last packet
};

namespace commands {
inline constexpr CommandShape ReadIdentity{CMD_IDENTITY, 0, 10, 10, NoPause, NoPause};
inline constexpr CommandShape WriteReportRate{CMD_REPORT_RATE, 0, 10, NoPause, NoPause, NoPause};
inline constexpr CommandShape ReadReportRate{CMD_REPORT_RATE | 0x80, 0, 10, 10, NoPause, NoPause};
inline constexpr CommandShape WriteResponseTime{CMD_RESPONSE_TIME, 0,       10,
                                                NoPause,           NoPause, NoPause};
inline constexpr CommandShape ReadResponseTime{
    CMD_RESPONSE_TIME | 0x80, 0, 10, 10, NoPause, NoPause};
inline constexpr CommandShape WriteLightMode{CMD_LIGHT_MODE, 0, 10, NoPause, NoPause, NoPause};
inline constexpr CommandShape ReadLightMode{
    CMD_LIGHT_MODE | 0x80, 0, 10, NoPause, NoPause, NoPause};
inline constexpr CommandShape WriteGameMode{CMD_GAME_MODE, 0, 20, NoPause, NoPause, NoPause};
inline constexpr CommandShape ReadGameMode{CMD_GAME_MODE | 0x80, 0, 5, NoPause, NoPause, NoPause};
inline constexpr CommandShape WriteKeyMap{CMD_KEY_MAP, 8, 50, NoPause, NoPause, 60};
inline constexpr CommandShape ReadKeyMap{CMD_KEY_MAP | 0x80, 8, NoPause, NoPause, NoPause, NoPause};
inline constexpr CommandShape WriteKeyEnable{CMD_KEY_ENABLE, 1, 10, NoPause, NoPause, NoPause};
inline constexpr CommandShape ReadKeyEnable{
    CMD_KEY_ENABLE | 0x80, 1, NoPause, NoPause, NoPause, NoPause};
inline constexpr CommandShape WriteMacroBlock{CMD_MACRO_BLOCK, 3, 1, NoPause, 0, NoPause};
inline constexpr CommandShape ReadMacroBlock{
    CMD_MACRO_BLOCK | 0x80, 3, NoPause, NoPause, NoPause, NoPause};
inline constexpr CommandShape WriteDiyBlock{CMD_DIY_BLOCK, 8, 5, NoPause, 5, 5};
inline constexpr CommandShape ReadDiyBlock{CMD_DIY_BLOCK | 0x80, 8, 5, 5, 5, 5};
inline constexpr CommandShape FactoryReset{CMD_FACTORY_RESET, 0,       NoPause,
                                           NoPause,           NoPause, NoPause};
inline constexpr CommandShape WriteColourSlot{CMD_COLOUR_SLOT, 0, 20, NoPause, NoPause, NoPause};
inline constexpr CommandShape ReadColourSlot{CMD_COLOUR_SLOT | 0x80, 0, 1, 1, NoPause, NoPause};
}  // namespace commands

// Data-byte values that are fixed by the protocol.
inline constexpr std::uint8_t KeyMapPacketCount = 8;
inline constexpr std::uint8_t KeyEnableByteCount = 18;
inline constexpr std::uint8_t MacroBlockPacketCount = 3;
inline constexpr std::uint8_t DiyBlockPacketCount = 8;
inline constexpr std::uint8_t FactoryResetMagic = 0xFF;
inline constexpr std::uint8_t SpeedWireBase = 10;  // speed goes out as 10 - step, both ways

}  // namespace zentrik
