// SPDX-License-Identifier: MIT
// The process-wide resource state: open files, the current file, loaded handles, last status.

#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "FileBytes.h"
#include "ResourceFiles.h"
#include "Resources.h"

namespace {

// A resource file that cannot be addressed by 24-bit data offsets plus a map is not ours.
constexpr std::uint64_t kMaxResourceFileSize = 64 * 1024 * 1024;

// The Handle given out is the address of master, so the object must never move while it is loaded.
// Holding it through a unique_ptr keeps that address fixed even when the table of handles
// rehashes.
struct LoadedResource {
    char* master = nullptr;  // what the Handle points at: the data, or null when empty
    rsrc::Bytes bytes;
    bool locked = false;
};

// One mutex guards every field. It is not recursive, so each entry point locks it once and the
// helpers that take a ResourceState expect it to be held already.
struct ResourceState {
    std::mutex mutex;
    std::map<ResFileRefNum, std::shared_ptr<const rsrc::ResourceFile>> openFiles;
    // 0 means no current file; it cannot clash with an open one, since references are issued from
    // 1.
    ResFileRefNum current = 0;
    ResFileRefNum lastIssued = 0;
    std::unordered_map<Handle, std::unique_ptr<LoadedResource>> handles;
    OSErr lastError = noErr;
};

ResourceState& state()
{
    static ResourceState instance;
    return instance;
}

// Call with the mutex held, and use the pointer only while it is held: closing the file drops the
// table's share of it. Null when the current reference is 0.
const rsrc::ResourceFile* currentFile(ResourceState& s)
{
    const auto found = s.openFiles.find(s.current);
    return found == s.openFiles.end() ? nullptr : found->second.get();
}

// HLock and HUnlock: a handle that is not loaded is left alone.
void setLocked(Handle handle, bool locked)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    const auto found = s.handles.find(handle);
    if (found != s.handles.end()) {
        found->second->locked = locked;
    }
}

}  // namespace

namespace rsrc {

ResourceFile::Parsed readResourceFileAt(const std::string& path)
{
    bundle::FileRead read = bundle::readFile(path, kMaxResourceFileSize);
    // An absent file answers noErr with no file, unlike one that cannot be read. Callers must
    // therefore look at file and not at status alone.
    if (read.why() == bundle::FileReadError::Absent) {
        return {noErr, std::nullopt};
    }
    if (!read) {
        return {ioErr, std::nullopt};
    }
    return ResourceFile::parse(std::move(*read));
}

OSErr openParsedResourceFile(ResourceFile file, ResFileRefNum* outRef)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    // References run 1..32767 and wrap, skipping the ones still open.
    for (int attempt = 0; attempt < 0x7FFF; ++attempt) {
        // From 0 the next reference is 1, from 5 it is 6, and from 32767 it is 1 again. The 32767
        // attempts visit each value once, so running out of them means that all are open.
        s.lastIssued = static_cast<ResFileRefNum>(s.lastIssued >= 0x7FFF ? 1 : s.lastIssued + 1);
        if (s.openFiles.count(s.lastIssued) == 0) {
            // The file is moved from only once a free reference is found, and the function returns
            // right after, so no later attempt sees it empty.
            s.openFiles.emplace(s.lastIssued, std::make_shared<const ResourceFile>(std::move(file)));
            *outRef = s.lastIssued;
            s.lastError = noErr;
            return noErr;
        }
    }
    s.lastError = tmfoErr;
    return tmfoErr;
}

OSErr closeResourceFile(ResFileRefNum refNum)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.openFiles.erase(refNum) == 0) {
        s.lastError = resFNotFound;
        return resFNotFound;
    }
    // Without this, the old number would stay current and select an unrelated file once the
    // reference is issued again. Handles loaded from the closed file stay valid, because each owns
    // its bytes.
    if (s.current == refNum) {
        s.current = 0;
    }
    s.lastError = noErr;
    return noErr;
}

}  // namespace rsrc

ResFileRefNum CurResFile()
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    s.lastError = noErr;
    return s.current;
}

void UseResFile(ResFileRefNum refNum)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    // 0 passes without a lookup: it is how a caller goes back to having no current file.
    if (refNum != 0 && s.openFiles.count(refNum) == 0) {
        s.lastError = resFNotFound;
        return;
    }
    s.current = refNum;
    s.lastError = noErr;
}

std::int16_t Count1Resources(ResType type)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    s.lastError = noErr;
    const rsrc::ResourceFile* file = currentFile(s);
    return file == nullptr ? 0 : file->count(type);
}

Handle Get1IndResource(ResType type, std::int16_t index)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    const rsrc::ResourceFile* file = currentFile(s);
    if (file == nullptr) {
        s.lastError = resNotFound;
        return nullptr;
    }
    // The status is recorded before it is tested, so ResError tells a bad index from damaged data
    // when the result is null.
    rsrc::ResourceFile::Loaded loaded = file->load(type, index);
    s.lastError = loaded.status;
    if (loaded.status != noErr) {
        return nullptr;
    }
    auto resource = std::make_unique<LoadedResource>();
    resource->bytes = std::move(loaded.data);
    // The data pointer of an empty vector need not be null, so the empty case is spelled out.
    resource->master = resource->bytes.empty() ? nullptr : reinterpret_cast<char*>(resource->bytes.data());
    // The address is taken before ownership goes to the table. Moving the unique_ptr moves only
    // the pointer, so the handle and the bytes stay where they are.
    Handle handle = &resource->master;
    s.handles.emplace(handle, std::move(resource));
    return handle;
}

OSErr ResError()
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    // Reading the status does not clear it; it stays until another call sets it.
    return s.lastError;
}

void HLock(Handle handle)
{
    setLocked(handle, true);
}

void HUnlock(Handle handle)
{
    setLocked(handle, false);
}

// The last status is left as it was, so ResError still answers for the call before.
std::int32_t GetHandleSize(Handle handle)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    const auto found = s.handles.find(handle);
    return found == s.handles.end() ? 0 : static_cast<std::int32_t>(found->second->bytes.size());
}

void ReleaseResource(Handle handle)
{
    ResourceState& s = state();
    std::lock_guard lock(s.mutex);
    // The handle is only looked up, not followed, so a null or already released one gives
    // resNotFound. Erasing the entry frees the bytes with it.
    s.lastError = s.handles.erase(handle) == 1 ? noErr : resNotFound;
}
