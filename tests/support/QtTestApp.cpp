// SPDX-License-Identifier: MIT
// One QApplication for every test of this executable, made on the main thread before the
// first test runs.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { mApp = std::make_unique<QApplication>(mArgc, mArgv); }
    void TearDown() override { mApp.reset(); }

private:
    int mArgc = 1;
    char mName[16] = "toolkit_tests";
    char* mArgv[2] = {mName, nullptr};
    std::unique_ptr<QApplication> mApp;
};

[[maybe_unused]] const auto* const registered
    = ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
