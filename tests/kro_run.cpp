// Runs the kro binary (or kro-bsp) for end-to-end tests.
#include "kro_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

// The shell command that runs `program` in `dir`; with `exec` the shell becomes
// env, and env the program, so that the child's process id is the program's.
static std::string ProgramCommand(const std::string& program, const std::string& dir,
                                  const std::vector<std::string>& args, const std::string& input,
                                  const std::vector<std::string>& env, const std::string& shellPrefix, bool exec)
{
    WriteFileBytes(dir + "/.stdin", input);
    std::string cmd = "cd " + Quote(dir) + " && " + shellPrefix + (exec ? " exec" : "") +
                      " env -u DOOMWADDIR KRO_OFFSCREEN=1";
    for (const std::string& e : env)
        cmd += " " + Quote(e);
    cmd += " " + Quote(program);
    for (const std::string& a : args)
        cmd += " " + Quote(a);
    return cmd + " < .stdin > .stdout 2>&1";
}

KroRun RunProgram(const std::string& program, const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input, const std::vector<std::string>& env, const std::string& shellPrefix)
{
    int status = system(ProgramCommand(program, dir, args, input, env, shellPrefix, false).c_str());
    KroRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFileBytes(dir + "/.stdout");
    return run;
}

std::string KeyLine(uint16_t code)
{
    char line[8];
    snprintf(line, sizeof line, "%04X\n", code);
    return line;
}

std::string ShiftLine(uint16_t state)
{
    char line[12];
    snprintf(line, sizeof line, "s %X\n", state);
    return line;
}

std::string TextLines(const std::string& text)
{
    std::string lines;
    for (char c : text)
        lines += KeyLine(static_cast<uint8_t>(c));
    return lines;
}

int StartKro(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
             const std::vector<std::string>& env, const std::string& shellPrefix)
{
    const std::string cmd = ProgramCommand(KRO_BINARY, dir, args, input, env, shellPrefix, true);
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

KroEnd WaitKro(int pid, const std::string& dir)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    KroEnd end;
    end.run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.run.output = ReadFileBytes(dir + "/.stdout");
    return end;
}

bool WaitForFile(const std::string& path, const std::string& text, double seconds)
{
    for (double waited = 0; waited < seconds; waited += 0.01) {
        if (std::filesystem::exists(path) && (text.empty() || ReadFileBytes(path).find(text) != std::string::npos))
            return true;
        usleep(10000);
    }
    return false;
}

KroRun RunKro(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
              const std::vector<std::string>& env, const std::string& shellPrefix)
{
    return RunProgram(KRO_BINARY, dir, args, input, env, shellPrefix);
}
