// SPDX-License-Identifier: MIT
// A tiny program around applicationMain for ApplicationMainTest: the bundle path comes as the
// first argument; the owner reports what it was given and ends the application from the
// running event loop, after a piece of work run through runWhileAnimating.
#include <QTimer>

#include <cstdio>
#include <memory>
#include <thread>

#include "Application.h"
#include "OutlineView.h"

namespace {

class ProbeOwner : public toolkit::NibOwner, public toolkit::ApplicationDelegate {
public:
    bool connectOutlet(std::string_view name, toolkit::Object*) override
    {
        std::printf("outlet %.*s\n", static_cast<int>(name.size()), name.data());
        return true;
    }
    bool performAction(std::string_view, toolkit::Object*) override { return false; }
    void awakeFromNib() override
    {
        std::printf("text %s\n", toolkit::localizedString("NotInstalled").c_str());
        QTimer::singleShot(0, [] {
            toolkit::runWhileAnimating([] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); });
            std::printf("worked\n");
            toolkit::terminate(nullptr);
        });
    }
    void applicationWillTerminate(toolkit::Object*) override { std::printf("will terminate\n"); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        toolkit::setApplicationBundlePath(argv[1]);
    const int status = toolkit::applicationMain(argc, argv, [] { return std::make_unique<ProbeOwner>(); });
    std::printf("status %d\n", status);
    return status;
}
