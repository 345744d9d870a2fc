#pragma once

#include <array>
#include <string>
#include <string_view>

class CArchive;

// A channel name as the processor holds it: 8 bytes, a shorter name padded with zero bytes.
constexpr int kChannelNameLength = 8;
using ChannelName = std::array<char, kChannelNameLength>;

// At most the first 8 bytes, the rest zero.
ChannelName MakeChannelName(std::string_view s);
// The bytes up to the first zero byte, at most 8.
std::string ChannelNameText(const ChannelName& name);
// A program file keeps the name as text; reading takes at most 8 bytes of it back.
void TransferChannelName(CArchive& ar, ChannelName& name, const char* what);
