// SPDX-License-Identifier: MIT
#pragma once
// A temporary pair of component folders that the registry reads, rechecked at every lookup.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ComponentBundleWriter.h"
#include "Components.h"
#include "Registry.h"
#include "ScratchFolder.h"

OSType code(const char (&text)[5]);
ComponentDescription describe(const char (&type)[5], const char (&subtype)[5], const char (&manufacturer)[5],
    std::uint32_t flags = 0, std::uint32_t mask = 0);
registry::AudioComponentSpec audioComponent(const char (&type)[5], const char (&subtype)[5],
    const char (&manufacturer)[5], std::int64_t version = 0x10000);
registry::ThngSpec thng(const char (&type)[5], const char (&subtype)[5], const char (&manufacturer)[5],
    std::int32_t version = 0x10000);

// Options for these folders that look at them at every lookup, so a change is seen at once.
registry::Options lookingEveryTime(std::vector<std::string> folders);

class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void write(const registry::BundleSpec& bundle, bool system = false);
    void remove(const std::string& name, bool system = false);
    Component find(ComponentDescription looking);

    std::string root;
    std::string userFolder;
    std::string systemFolder;

private:
    std::unique_ptr<ScratchFolder> mScratch;  // made anew for each test
};
