#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

// The file's "key=value" lines, read once. A test program without the file cannot find its
// fixtures: it stops at the first question rather than testing against the wrong folders.
const std::map<std::string, std::string> &Paths()
{
    static const std::map<std::string, std::string> paths = [] {
        std::map<std::string, std::string> read;
        const std::filesystem::path file =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zanvo_test_paths.txt";
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error("cannot read " + file.string());
        for (std::string line; std::getline(in, line);) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos)
                read[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return read;
    }();
    return paths;
}

QString Path(const char *key)
{
    const auto found = Paths().find(key);
    if (found == Paths().end())
        throw std::runtime_error(std::string("zanvo_test_paths.txt has no ") + key);
    return QString::fromStdString(found->second);
}

} // namespace

QString TestSourceDir()
{
    return Path("source");
}
QString TestCatalogueDir()
{
    return Path("catalogues");
}
QString TestEncipheredDir()
{
    return Path("enciphered");
}
QString TestMsgfmtProgram()
{
    return Path("msgfmt");
}
QString TestSiteChild()
{
    return Path("sitechild");
}
QString TestInstanceChild()
{
    return Path("instancechild");
}
