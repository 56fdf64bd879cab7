// zanvo-check-setting-paths --root DIR --rows FOLDERS --scan FOLDERS [--allow FILES]
//
// Fails when code reads a setting by its literal path, beside the row that owns the path: such a
// read skips the row's default, its encoding and what its setter marks, and drifts silently when
// the row moves. FOLDERS and FILES are comma lists relative to DIR.
//
// The rows are the QX_...( macro lines of the *.cpp, *.h and *.def files below the --rows
// folders. A row's stored path is its notation with " / " read as "." and " [used]" dropped.
// Every path of the site ("site....") counts; a topic, paragraph or item path counts when it
// has a dot, as a single word ("title", "uid") also names values of other elements. Every *.h
// and *.cpp below the --scan folders, except the --allow files (the converters of older
// documents, which must name old paths), is read without its comments; each string literal that
// is exactly a stored path is reported. The check is a floor: a path built at run time ("site.themedata." + name) is not
// seen.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Row
{
    std::string Name;
    std::string File;
};

struct Literal
{
    std::string Text;
    int Line;
};

// A source file's lines with comments blanked out, and its string literals.
struct Source
{
    std::vector<std::string> Lines;
    std::vector<Literal> Literals;
};

bool IsWord(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One pass over the text: comments, strings (raw ones too) and character literals are told
// apart, so that "https://..." is not a comment and "/*" in a string opens nothing.
Source Read(const std::string &text)
{
    Source source;
    std::string code;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto put = [&](char c) {
        if (c == '\n') {
            source.Lines.push_back(code);
            code.clear();
            ++line;
        } else {
            code += c;
        }
    };
    while (i < n) {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? n : end + 2;
            for (; i < stop; ++i)
                put(text[i] == '\n' ? '\n' : ' ');
        } else if (c == '"') {
            // The word before the quote tells a raw string: R, uR, u8R, UR, LR.
            std::size_t start = code.size();
            while (start > 0 && IsWord(code[start - 1]))
                --start;
            const std::string prefix = code.substr(start);
            const std::size_t open = text.find('(', i);
            const bool raw =
                open != std::string::npos && (prefix == "R" || prefix == "uR" || prefix == "u8R" ||
                                              prefix == "UR" || prefix == "LR");
            const int at = line;
            std::string value;
            put(c);
            ++i;
            if (raw) {
                const std::string close = ")" + text.substr(i, open - i) + "\"";
                const std::size_t end = text.find(close, open);
                const std::size_t stop = end == std::string::npos ? n : end + close.size();
                value = text.substr(open + 1, (end == std::string::npos ? n : end) - open - 1);
                for (; i < stop; ++i)
                    put(text[i]);
            } else {
                while (i < n && text[i] != '"' && text[i] != '\n') {
                    if (text[i] == '\\' && i + 1 < n) {
                        value += text[i];
                        put(text[i++]);
                    }
                    value += text[i];
                    put(text[i++]);
                }
                if (i < n && text[i] == '"')
                    put(text[i++]);
            }
            source.Literals.push_back({value, at});
        } else if (c == '\'') {
            // A quote inside a number is a digit separator (1'000), not a character literal.
            std::size_t start = code.size();
            while (start > 0 && (IsWord(code[start - 1]) || code[start - 1] == '\''))
                --start;
            put(c);
            ++i;
            if (start < code.size() - 1 && std::isdigit(static_cast<unsigned char>(code[start])))
                continue;
            while (i < n && text[i] != '\'' && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < n)
                    put(text[i++]);
                put(text[i++]);
            }
            if (i < n && text[i] == '\'')
                put(text[i++]);
        } else {
            put(c);
            ++i;
        }
    }
    source.Lines.push_back(code);
    return source;
}

std::string Load(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> SplitList(const std::string &list)
{
    std::vector<std::string> items;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty())
            items.push_back(item);
    return items;
}

// The files below the folders whose names end in one of the extensions, sorted, as paths
// relative to the root.
std::vector<std::string> FilesBelow(const fs::path &root, const std::vector<std::string> &folders,
                                    const std::set<std::string> &extensions)
{
    std::vector<std::string> files;
    for (const std::string &folder : folders) {
        if (!fs::is_directory(root / folder))
            continue;
        for (const auto &entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && extensions.count(entry.path().extension().string()))
                files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string StoredPath(std::string notation)
{
    const std::string attribute = " [used]";
    if (notation.size() > attribute.size() &&
        notation.compare(notation.size() - attribute.size(), attribute.size(), attribute) == 0)
        return notation.substr(0, notation.size() - attribute.size());
    if (const std::size_t at = notation.find(" / "); at != std::string::npos)
        notation.replace(at, 3, ".");
    return notation;
}

// A row's macro starts its line; a row that goes on over the next lines ends at its closing
// parenthesis. The first u"..." literal of the row is its path.
const std::regex kRowStart(R"(^\s*QX_[A-Z_]+\s*\(\s*(\w+)\s*,)");
const std::regex kRowPath(R"re(u"([^"]*)")re");

} // namespace

int main(int argc, char *argv[])
{
    std::map<std::string, std::string> options;
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];
    if (argc % 2 == 0 || !options.count("--root") || !options.count("--rows") ||
        !options.count("--scan")) {
        std::fprintf(stderr, "usage: zanvo-check-setting-paths --root DIR --rows FOLDERS "
                             "--scan FOLDERS [--allow FILES]\n");
        return 2;
    }
    const fs::path root = options["--root"];
    if (!fs::is_directory(root)) {
        std::fprintf(stderr, "zanvo-check-setting-paths: %s is not a folder\n", root.c_str());
        return 2;
    }
    const std::vector<std::string> allowed = SplitList(options["--allow"]);

    // Rows by stored path; should two rows share one, the first found names it.
    std::map<std::string, Row> rows;
    std::size_t counted = 0;
    // The lines of each file that hold rows: their literals define paths, they do not read them.
    std::map<std::string, std::set<int>> rowLines;
    for (const std::string &file :
         FilesBelow(root, SplitList(options["--rows"]), {".cpp", ".h", ".def"})) {
        const Source source = Read(Load(root / file));
        for (std::size_t i = 0; i < source.Lines.size(); ++i) {
            std::smatch start;
            if (!std::regex_search(source.Lines[i], start, kRowStart))
                continue;
            std::string row = source.Lines[i];
            std::size_t last = i;
            while (row.find(')') == std::string::npos && last + 1 < source.Lines.size())
                row += source.Lines[++last];
            std::smatch path;
            if (!std::regex_search(row, path, kRowPath))
                continue;
            for (std::size_t l = i; l <= last; ++l)
                rowLines[file].insert(int(l) + 1);
            const std::string stored = StoredPath(path[1]);
            if (stored.rfind("site.", 0) == 0 || stored.find('.') != std::string::npos) {
                rows.emplace(stored, Row{start[1], file});
                ++counted;
            }
        }
    }

    const std::regex dottedPath(R"([A-Za-z0-9_]+\.[A-Za-z0-9_.]+)");
    int files = 0;
    bool found = false;
    for (const std::string &file : FilesBelow(root, SplitList(options["--scan"]), {".cpp", ".h"})) {
        if (std::find(allowed.begin(), allowed.end(), file) != allowed.end())
            continue;
        ++files;
        const std::set<int> &own = rowLines[file];
        for (const Literal &literal : Read(Load(root / file)).Literals) {
            if (own.count(literal.Line) || !std::regex_match(literal.Text, dottedPath))
                continue;
            const auto row = rows.find(literal.Text);
            if (row == rows.end())
                continue;
            std::fprintf(stderr, "%s:%d: \"%s\" is read by hand; the row %s holds it (%s)\n",
                         file.c_str(), literal.Line, literal.Text.c_str(), row->second.Name.c_str(),
                         row->second.File.c_str());
            found = true;
        }
    }
    if (found)
        return 1;
    std::printf("%zu rows, %d files, no literal path of a row\n", counted, files);
    return 0;
}
