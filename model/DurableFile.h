#pragma once

#include "model/FileResult.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// Replaces the file at path with bytes so that a crash or power cut leaves either the old or the
// new content: a temporary file created exclusively beside the target, written, synced, renamed
// over the target, then the folder synced. A symbolic link is written through (the link stays)
// where the kernel would follow it: not another user's link in a world-writable sticky folder
// (that is refused). An existing file keeps its permission bits, and on any error the old file is untouched and
// the temporary file is gone.
FileResult WriteFileDurably(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Where a durable write to path lands: the end of any chain of symbolic links, each link
// followed only as WriteFileDurably follows it. Nothing is checked about the target itself.
FileResult ResolveDurableTarget(const std::filesystem::path& path, std::filesystem::path& target);

// Where a durable write to path lands (the end of any chain of symbolic links), checked without
// writing anything: refused when something other than a regular file is there, or when this
// process cannot create files in its folder.
FileResult CheckDurableTarget(const std::filesystem::path& path, std::filesystem::path& target);

// Reads a whole regular file of at most maxBytes. Anything else (a folder, a FIFO, a device, a
// file that is too large) is refused without blocking and without reading it.
FileResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                           std::vector<std::uint8_t>& bytes);
