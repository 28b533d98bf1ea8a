// Runs the kro binary (or kro-bsp) for end-to-end tests.
#include "kro_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The directory stays on disk after the test; nothing here removes it. An unset or empty TMPDIR
// falls back to /tmp, as an empty one would put the pattern in the root directory.
std::string MakeScratchDir()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/kro-test-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

// A file that can't be opened gives an empty string, the same as an empty file, so callers can't
// tell the two apart.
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

// Matches don't overlap: the search goes on after the whole match, so "aa" is counted twice in
// "aaaa".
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
        // Only the last part of the path is tested, which leaves out .stdin and .stdout but keeps
        // a plainly named file inside a dot directory.
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
            files[name] = ReadFileBytes(entry.path().string());
    }
    return files;
}

// Makes one shell word of any text. A single quote can't stand inside single quotes, so it closes
// them, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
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
    // `shellPrefix` goes in unquoted and must bring its own separator, such as a trailing ";",
    // because "exec" or "env" follows it directly.
    std::string cmd = "cd " + Quote(dir) + " && " + shellPrefix + (exec ? " exec" : "") +
                      " env -u DOOMWADDIR KRO_OFFSCREEN=1";
    // The caller's settings come after -u and KRO_OFFSCREEN=1, so they can set DOOMWADDIR again or
    // override the default.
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
    // -1 stands for a shell that could not be started or did not exit normally.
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
    // Without the cast, a byte above 0x7F could be sign-extended where char is signed: 0xE9 would
    // come out as FFE9 instead of 00E9.
    for (char c : text)
        lines += KeyLine(static_cast<uint8_t>(c));
    return lines;
}

// Returns at once, with -1 if the fork failed. WaitKro later collects the exit status and reads
// the .stdout that the command fills.
int StartKro(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
             const std::vector<std::string>& env, const std::string& shellPrefix)
{
    const std::string cmd = ProgramCommand(KRO_BINARY, dir, args, input, env, shellPrefix, true);
    const pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        // _exit skips the exit handlers and buffered output that the child inherited from the test
        // process.
        _exit(127);
    }
    return pid;
}

// In the child: standard input from `input`, output and error to `output`, kro
// run in `dir`.
[[noreturn]] static void ExecKro(int input, int output, const std::string& dir, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env)
{
    if (input < 0 || output < 0 || chdir(dir.c_str()) != 0)
        _exit(127);
    dup2(input, 0);
    dup2(output, 1);
    dup2(output, 2);
    // Once copied to 0, 1 and 2 the originals are surplus. On a terminal both are the same
    // descriptor, and the second close merely returns an error.
    for (int fd : {input, output})
        if (fd > 2)
            close(fd);
    unsetenv("DOOMWADDIR");
    setenv("KRO_OFFSCREEN", "1", 1);
    for (const std::string& e : env)
        putenv(const_cast<char*>(e.c_str()));  // the strings outlive the exec
    std::vector<char*> argv = {const_cast<char*>(KRO_BINARY)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KRO_BINARY, argv.data());
    _exit(127);
}

int StartKroOnTerminal(const std::string& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, int* terminal)
{
    // O_NOCTTY keeps the terminal from becoming the test process's own controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const std::string slave = ptsname(master);
    const pid_t pid = fork();
    if (pid == 0) {
        // A copy of the master left open in the child would keep the terminal from hanging up when
        // the caller closes its end.
        close(master);
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);  // a new session's first terminal is its controlling one
        ExecKro(fd, fd, dir, args, env);
    }
    *terminal = master;
    return pid;
}

int StartKroIntoPipe(const std::string& dir, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::string>& env, int* output)
{
    WriteFileBytes(dir + "/.stdin", input);
    int ends[2];
    if (pipe(ends) != 0)
        throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        ExecKro(open((dir + "/.stdin").c_str(), O_RDONLY), ends[1], dir, args, env);
    }
    // The reader sees the end of the output only when every writing end is closed, this one
    // included.
    close(ends[1]);
    *output = ends[0];
    return pid;
}

// All that has been read is searched each time, so `text` may arrive split over several reads. An
// empty `text` returns at once without reading.
std::string ReadOutputUntil(int output, const std::string& text, double seconds)
{
    std::string seen;
    // Each pass counts as 0.01 seconds, the longest that poll waits, even when data is there
    // immediately.
    for (double waited = 0; waited < seconds && seen.find(text) == std::string::npos; waited += 0.01) {
        pollfd ready = {output, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(output, buffer, sizeof buffer);
        if (n <= 0)
            break;  // the program closed its end
        seen.append(buffer, static_cast<size_t>(n));
    }
    return seen;
}

KroEnd WaitKro(int pid, const std::string& dir)
{
    int status = 0;
    // A signal caught by the test process can interrupt the wait, which is then simply begun
    // again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    KroEnd end;
    end.run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // An exit with code 5 gives exitCode 5 and signal 0; an end by SIGKILL gives exitCode -1 and
    // signal 9.
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // After StartKroOnTerminal or StartKroIntoPipe the output went elsewhere, so this doesn't hold
    // it.
    end.run.output = ReadFileBytes(dir + "/.stdout");
    return end;
}

bool WaitForFile(const std::string& path, const std::string& text, double seconds)
{
    for (double waited = 0; waited < seconds; waited += 0.01) {
        // With an empty `text` it is enough that the file exists. Otherwise the file is read
        // afresh on each pass, so text still being written is found on a later one.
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
