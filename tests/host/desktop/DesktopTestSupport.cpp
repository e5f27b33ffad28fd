/*
 * Builds zip archives, handles files, records bridge events, pumps the main task queue and runs
 * other programs for the desktop tests. Archives and program output both pass through files on
 * disk, which readFile turns back into strings. An AnswerLog has to exist before the events it
 * should record, because it collects them through listeners on the director's shared dispatcher.
 * drainUntil then runs queued tasks until the caller's condition, often a look at such a log,
 * holds.
 */
#include "tests/host/desktop/DesktopTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/TaskQueue.h"
#include "engine/scene/Director.h"
#include "game/bridge/HostAnswers.h"

extern char** environ;

std::vector<std::uint8_t> makeZip(const std::vector<ZipEntrySpec>& entries) {
    // The process id keeps test processes running side by side from sharing an archive. Calls
    // within one process reuse the name, and ZIP_TRUNCATE drops any old content.
    const std::string path = std::filesystem::temp_directory_path().string() + "/mivo-zip-" +
                             std::to_string(::getpid()) + ".zip";
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return {};
    for (const auto& e : entries) {
        zip_int64_t index = -1;
        // A name ending in a slash becomes a directory entry, and its content is ignored.
        if (!e.name.empty() && e.name.back() == '/') {
            index = zip_dir_add(zip, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The final 0 leaves the buffer with the caller. libzip reads it as late as zip_close,
            // so the entries must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(zip, e.content.data(), e.content.size(), 0);
            index = zip_file_add(zip, e.name.c_str(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            // A successful zip_file_add takes over the source, so it is freed here only when
            // adding failed.
            if (index < 0) zip_source_free(source);
        }
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes: 0100644, a
        // regular file, is 0x81A4 and is stored as 0x81A40000.
        if (index >= 0 && e.mode != 0)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                             ZIP_OPSYS_UNIX, e.mode << 16);
    }
    // libzip writes the archive on close, so the file can't be read back any earlier.
    zip_close(zip);
    const std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return {bytes.begin(), bytes.end()};
}

// A file that can't be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the content is flushed before
    // the function returns.
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> listTree(const std::string& dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return names;
    // Links are tested first so that dangling ones and links to directories are listed too. The
    // iterator doesn't descend into linked directories by default.
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::end(it); it.increment(ec))
        if (it->is_symlink() || it->is_regular_file())
            names.push_back(fs::relative(it->path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

AnswerLog::AnswerLog() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    const auto listen = [&](const char* name, std::function<void(engine::EventCustom*)> f) {
        listeners_.push_back(dispatcher.addCustomEventListener(name, std::move(f)));
    };
    listen(DOWNLOAD_PROGRESS_NOTIFICATION, [this](engine::EventCustom* e) {
        // An event without a report is skipped whole, which keeps progress and reports the same
        // length.
        const DownloadProgress* report = downloadProgressOf(e);
        if (!report) return;
        progress.push_back(report->percent);
        reports.push_back(*report);
    });
    listen(CONFIRM_DIALOG_NOTIFICATION, [this](engine::EventCustom* e) {
        confirmations.push_back(static_cast<int>(e->getUserInt()));
    });
    listen(CYO_IMAGE_CREATED_NOTIFICATION,
           [this](engine::EventCustom* e) { photos.push_back(static_cast<int>(e->getUserInt())); });
    listen(FB_LOGINED_NOTIFICATION, [this](engine::EventCustom*) { ++logins; });
}

// The callbacks hold a raw this, so they must leave the dispatcher before the log's vectors are
// destroyed.
AnswerLog::~AnswerLog() {
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    for (auto& l : listeners_)
        dispatcher.removeEventListener(l.get());
}

// The queue is drained and done() asked before the clock is read, so even zero seconds gives one
// full try. Waiting in 20 ms slices also catches a condition that changes without a new task.
bool drainUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto& queue = engine::TaskQueue::main();
    while (true) {
        queue.drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        queue.waitForTask(std::chrono::milliseconds(20));
    }
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& dir, const std::vector<EnvSetting>& env) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Inherited variables named in env are dropped here, whether they are to be replaced or
        // removed. "HOME=/a" is compared as "HOME", and the next loop adds back those with a
        // value, so no name appears twice.
        if (std::none_of(env.begin(), env.end(),
                         [&](const EnvSetting& s) { return s.name == name; }))
            environment.push_back(entry);
    }
    for (const EnvSetting& setting : env)
        if (setting.value) environment.push_back(setting.name + "=" + *setting.value);
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer into the strings themselves, so both vectors must be complete before this
    // runs and stay untouched until the spawn. The closing null marks the end of the list.
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (auto& t : texts)
            list.push_back(t.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> argv = pointers(all), envp = pointers(environment);

    // The names are appended directly, so dir must end with a slash.
    const std::string outPath = dir + "stdout.txt", errPath = dir + "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    pid_t pid = 0;
    // posix_spawn doesn't search PATH, so program has to be a path. A failed spawn leaves the
    // status at -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // Both files are read after waitpid, when the child has finished writing. Using files rather
    // than pipes means it can't stall on a full pipe while the parent waits.
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}
