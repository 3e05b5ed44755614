// Writes the factory banks that the plug-in compiles in:
//
//     velkor_factorygen src/resources/factory/FactoryBanks.bin [--list]
//
// --list also prints every program with its location, archetype, name and category.

#include "FactoryBankBuilder.h"

#include "model/ProgramImage.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

int main (int argc, char* argv[])
{
    // --list counts only as the exact third argument; any other extra argument falls through to
    // the usage message.
    const bool list = argc == 3 && std::string (argv[2]) == "--list";

    if (argc != 2 && ! list)
    {
        std::cerr << "usage: velkor_factorygen <output file> [--list]\n";
        return 2;
    }

    try
    {
        std::vector<FactoryProgramInfo> programs;
        // Only with --list does the builder get somewhere to record programs; otherwise it gets
        // null, programs stays empty and the print loop does nothing.
        const auto block = buildFactoryBanks (list ? &programs : nullptr);

        std::ofstream out (argv[1], std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (block.data()), (std::streamsize) block.size());
        out.close();

        // Checked after close, so a failure to open, write or flush all end here with status 1.
        if (! out)
        {
            std::cerr << "velkor_factorygen: cannot write " << argv[1] << "\n";
            return 1;
        }

        // Bank 0 prints as A and slots count from 1, so bank 1, slot 0 shows as B:001.
        for (const auto& p : programs)
            std::printf ("%c:%03d  %-16s  %-12s  %s\n", 'A' + p.bank, p.slot + 1, p.name.c_str(),
                         p.archetype.c_str(), ProgramImage::getCategoryName (p.category).toRawUTF8());
    }
    catch (const std::exception& e)
    {
        std::cerr << "velkor_factorygen: " << e.what() << "\n";
        return 1;
    }

    return 0;
}
