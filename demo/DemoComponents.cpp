/*
 * Holds a fixed table of demo components and turns it into bundles on disk. writeDemoComponents
 * first gathers the rows by bundle name and only then writes, because one bundle can hold several
 * components.
 */
#include "DemoComponents.h"

#include <filesystem>
#include <map>

#include "ComponentBundleWriter.h"

// Rows with the same bundleName share a bundle: the two AcmeDelay rows give one bundle with two
// Info.plist entries and one thng. Beta Synth is the row whose two versions differ, 0x030000
// against 0x030105.
const std::vector<DemoComponent>& demoComponents()
{
    // clang-format off
    static const std::vector<DemoComponent> components = {
        {"AcmeDelay",   "aufx", "dely", "Acme", "Tape Delay",      "Acme Audio",     0x010200, true,  true,  0x010200},
        {"AcmeDelay",   "aufx", "echo", "Acme", "Multi Echo",      "Acme Audio",     0x010200, true,  false, 0},
        {"AcmeReverb",  "aufx", "revb", "Acme", "Plate Reverb",    "Acme Audio",     0x020001, false, true,  0x020001},
        {"BetaSynth",   "aumu", "synt", "Beta", "Beta Synth",      "Beta Instruments", 0x030000, true,  true,  0x030105},
        {"BetaSynth",   "aumu", "pads", "Beta", "Pad Machine",     "Beta Instruments", 0x010000, true,  false, 0},
        {"GammaComp",   "aufx", "comp", "Gamm", "Bus Compressor",  "Gamma Labs",     0x000905, true,  false, 0},
        {"GammaEQ",     "aufx", "pgeq", "Gamm", "Parametric EQ",   "Gamma Labs",     0x010101, false, true,  0x010101},
        {"DeltaMIDI",   "aumi", "arpg", "Delt", "Arpeggiator",     "Delta Devices",  0x000100, true,  true,  0x000100},
        {"ZetaGen",     "augn", "tone", "Zeta", "Tone Generator",  "Zeta Systems",   0x040000, true,  false, 0},
        {"",            "aufx", "gone", "Acme", "Old Chorus",      "Acme Audio",     0x010000, false, false, 0},
        {"",            "aumu", "vntg", "Omeg", "Vintage Organ",   "Omega Sound",    0x020300, false, false, 0},
        {"",            "aufx", "dist", "Gamm", "Fuzz Box",        "Gamma Labs",     0x000102, false, false, 0},
    };
    // clang-format on
    return components;
}

bool writeDemoComponents(const std::string& componentsFolder)
{
    std::error_code error;
    std::filesystem::create_directories(componentsFolder, error);
    // Of the twelve rows, nine name a bundle, and these collapse into seven entries here.
    std::map<std::string, registry::BundleSpec> bundles;
    for (const DemoComponent& c : demoComponents()) {
        if (c.bundleName.empty()) {
            continue;
        }
        // Creates the spec on the first row of a bundle and finds it again on later ones.
        registry::BundleSpec& bundle = bundles[c.bundleName];
        bundle.name = c.bundleName;
        if (c.infoPlistEntry) {
            bundle.audioComponents.push_back(
                {c.type, c.subtype, c.manufacturer, c.version, c.manufacturerName + ": " + c.name, ""});
        }
        if (c.thngResource) {
            registry::ThngSpec thng;
            registry::fourCharCode(c.type, &thng.type);
            registry::fourCharCode(c.subtype, &thng.subType);
            registry::fourCharCode(c.manufacturer, &thng.manufacturer);
            thng.version = c.thngVersion;
            // The size is read before the push, so the first thng of a bundle gets 128 and a
            // second would get 129.
            thng.id = static_cast<std::int16_t>(128 + bundle.thngs.size());
            bundle.thngs.push_back(thng);
        }
    }
    bool written = true;
    for (const auto& [name, bundle] : bundles) {
        // The call stands left of && so that the remaining bundles are still written after one has
        // failed.
        written = registry::writeComponentBundle(componentsFolder, bundle) && written;
    }
    return written;
}
