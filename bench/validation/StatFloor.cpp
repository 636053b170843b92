// SPDX-License-Identifier: MIT
// The floor of one Rescan in a large studio: a program that only stats what the registry must
// stamp before it may trust its index, the components folder and, for each of the bundles
// Studio0 … StudioN-1, the bundle folder, its Contents, its Info.plist and its resource file.
//   stat_floor COMPONENTS_FOLDER N

#include <sys/stat.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string folder = argv[1];
    const long bundles = std::strtol(argv[2], nullptr, 10);
    struct stat info { };
    int found = ::stat(folder.c_str(), &info) == 0 ? 1 : 0;
    for (long n = 0; n < bundles; ++n) {
        const std::string name = "Studio" + std::to_string(n);
        const std::string bundle = folder + "/" + name + ".component";
        for (const std::string& path : {bundle, bundle + "/Contents", bundle + "/Contents/Info.plist",
                 bundle + "/Contents/Resources/" + name + ".rsrc"})
            found += ::stat(path.c_str(), &info) == 0 ? 1 : 0;
    }
    return found > 0 ? 0 : 1;
}
