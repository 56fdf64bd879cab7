// The main of the harnesses in the cheap build that `make test` compiles (ZANVO_FUZZ_CHECK), in
// place of libFuzzer's. As libFuzzer does when it is given files, it runs the harness once on each
// file named on the command line and on each file under each folder named, and skips the options
// ("-name=value"), so that a harness takes the same command line in either build. A path that is
// missing or holds no file fails: a corpus that moved would otherwise pass unseen.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Optional in the libFuzzer convention; every harness of ours has one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

namespace fs = std::filesystem;

bool RunOne(const fs::path &path)
{
    std::fprintf(stderr, "Running: %s\n", path.c_str());
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    // A block of the input's exact size, as the fuzzer hands it: a read past its end then lands
    // outside the block rather than in a vector's spare room.
    const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    // 0 takes the input, -1 refuses it for the corpus; libFuzzer reserves any other value.
    const int result = LLVMFuzzerTestOneInput(input.get(), bytes.size());
    if (result != 0 && result != -1) {
        std::fprintf(stderr, "replay: the harness returned %d on %s\n", result, path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    bool failed = false;
    size_t runs = 0;
    for (int at = 1; at < argc; ++at) {
        if (argv[at][0] == '-')
            continue;
        const fs::path path(argv[at]);
        std::error_code error;
        std::vector<fs::path> files;
        if (fs::is_directory(path, error)) {
            for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
                 it.increment(error))
                if (it->is_regular_file(error))
                    files.push_back(it->path());
            // In the order of the names, so that a run replays alike on every machine.
            std::sort(files.begin(), files.end());
        } else if (fs::is_regular_file(path, error)) {
            files.push_back(path);
        }
        if (error || files.empty()) {
            std::fprintf(stderr, "replay: no input in %s%s%s\n", argv[at], error ? ": " : "",
                         error ? error.message().c_str() : "");
            failed = true;
            continue;
        }
        for (const fs::path &file : files) {
            failed = !RunOne(file) || failed;
            ++runs;
        }
    }
    if (runs == 0) {
        std::fprintf(stderr, "replay: no input to run (usage: %s FILE_OR_FOLDER...)\n", argv[0]);
        return 1;
    }
    std::fprintf(stderr, "Executed %zu inputs\n", runs);
    return failed ? 1 : 0;
}
