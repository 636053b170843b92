// SPDX-License-Identifier: MIT
#pragma once
// The application object: main entry, termination, localised texts, bundle path, launching.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Nib.h"

namespace toolkit {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationWillTerminate(Object* notification) = 0;
};

// Creates the application, loads the localisation table ("Localizable_*.qm") and, as one
// layout, every .ui file of the main bundle's resources folder in name order, with a new owner
// made by makeOwner;
// calls its awakeFromNib and runs the event loop until terminate(). The result is the exit
// status. (C++ has no class registry, so the layout's owner class comes in as a factory.)
int applicationMain(int argc, char** argv, const std::function<std::unique_ptr<NibOwner>()>& makeOwner);

// For a run without windows: creates the application object without any window system (no
// display is needed), loads the localisation table as applicationMain does, and returns what
// work returns.
int commandLineMain(int argc, char** argv, const std::function<int()>& work);

// Tells the application delegate, then ends the event loop.
void terminate(Object* sender);
bool terminateWasRequested();
// Forgets an earlier terminate(), so that a test can drive several ways out in one process.
void resetTerminateRequest();

// The key's text in context "Localizable" of the loaded translation; the key itself without one.
std::string localizedString(std::string_view key);

// Names a key that is looked up later. Keys are written as literals in a localizedString or
// localizableKey call so that the translation check (lupdate) finds every shown text.
constexpr const char* localizableKey(const char* key)
{
    return key;
}

// The running application's bundle path; empty outside a bundle. Tests may place it elsewhere.
std::string applicationBundlePath();
void setApplicationBundlePath(std::string path);

// Starts the executable as a detached process; false when it could not be started.
bool launchApplication(const std::string& executablePath);

// Runs work on a worker thread while the main thread keeps the windows drawn (animations move)
// and returns when work has finished. Input reaches only a modal window shown for the wait (its
// Stop button, Escape, its close button); every other window's input is held back.
void runWhileAnimating(const std::function<void()>& work);

}  // namespace toolkit
