// Runs the kro binary (or kro-bsp) for end-to-end tests.
#include "kro_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

std::string MakeScratchDir()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/kro-test-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        count++;
    return count;
}

std::map<std::string, std::string> FilesIn(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = std::filesystem::relative(entry.path(), dir).string();
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files[name] = ReadFileBytes(entry.path().string());
    }
    return files;
}

static std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

KroRun RunProgram(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input, const std::vector<std::string>& env, const std::string& shellPrefix)
{
    WriteFileBytes(dir + "/.stdin", input);
    std::string cmd = "cd " + Quote(dir) + " && " + shellPrefix + " env -u DOOMWADDIR KRO_OFFSCREEN=1";
    for (const std::string& e : env)
        cmd += " " + Quote(e);
    cmd += " " + Quote(program);
    for (const std::string& a : args)
        cmd += " " + Quote(a);
    cmd += " < .stdin > .stdout 2>&1";
    int status = system(cmd.c_str());
    KroRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFileBytes(dir + "/.stdout");
    return run;
}

KroRun RunKro(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
              const std::vector<std::string>& env, const std::string& shellPrefix)
{
    return RunProgram(KRO_BINARY, dir, args, input, env, shellPrefix);
}
