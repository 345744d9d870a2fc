/*
 * Converts between the processor's 8-byte zero-padded channel names and text, and moves them
 * through a CArchive as text.
 */
#include "model/ChannelName.h"

#include "model/CArchive.h"

#include <algorithm>

ChannelName MakeChannelName(std::string_view s) {
    ChannelName name{};
    std::copy_n(s.begin(), std::min<std::size_t>(s.size(), name.size()), name.begin());
    return name;
}

std::string ChannelNameText(const ChannelName& name) {
    // A full 8-byte name has no zero byte, so find returns end and all 8 bytes are kept.
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string(name.begin(), end);
}

void TransferChannelName(CArchive& ar, ChannelName& name, const char* what) {
    if (ar.IsStoring())
        ar.WriteString(ChannelNameText(name));
    else
        name = MakeChannelName(ar.ReadString(what));
}
