/*
 * Runs OLA's daemon for one test. Starting writes a throwaway configuration folder, hands it to
 * the user the daemon will run as, launches olad through PeerProcess and then polls a command-line
 * client until the E1.31 device shows up. The device number found there is what patching passes
 * on, so patching needs a successful start first. Stopping ends the daemon before its folder is
 * deleted, while the log lies in a separate scratch folder and stays readable afterwards.
 */
#include "OlaPeer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace
{
// OLA's daemon refuses to run as root; it runs as nobody.
constexpr const char* kNobodyId = "65534";
constexpr int kNobodyUid = 65534;
constexpr int kClientTimeoutMs = 10000;
constexpr int kStartTimeoutMs = 20000;
constexpr int kStartPollMs = 200;
constexpr int kStopGraceMs = 3000;
constexpr const char* kE131PluginId = "11";

// Every plug-in this OLA release ships besides E1.31. Each left enabled would
// probe serial ports and USB or talk to the namespace on other protocols.
const char* const kOtherPlugins[] = {
    "artnet", "dummy", "espnet", "ftdidmx", "gpio", "karate", "kinet", "milinst", "opendmx",
    "openpixelcontrol", "osc", "pathport", "renard", "sandnet", "shownet", "spi", "stageprofi",
    "uartdmx", "usbdmx", "usbserial",
};

bool writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return bool(out);
}
} // namespace

OlaPeer::~OlaPeer()
{
    stop();
}

bool OlaPeer::start(const Config& config, std::string* error)
{
    // mkdtemp replaces the six X's in place, so the template must be a writable array and not a
    // pointer to a literal.
    char dirTemplate[] = "/tmp/luma-olad.XXXXXX";
    if (!::mkdtemp(dirTemplate)) {
        *error = "cannot make the daemon's configuration folder";
        return false;
    }
    m_configDir = dirTemplate;
    m_logPath = PeerProcess::makeScratchDir("olad") + "/olad.log";

    bool ok = true;
    for (const char* plugin : kOtherPlugins)
        ok = ok && writeText(m_configDir + "/ola-" + plugin + ".conf", "enabled = false\n");
    const std::string ports = std::to_string(config.ports);
    ok = ok && writeText(m_configDir + "/ola-e131.conf",
                         "enabled = true\n"
                         "ip = " + config.ip + "\n"
                         "cid = " + config.cid + "\n"
                         "revision = " + config.revision + "\n"
                         "input_ports = " + ports + "\n"
                         "output_ports = " + ports + "\n"
                         "prepend_hostname = false\n"
                         "ignore_preview = true\n"
                         "draft_discovery = false\n"
                         "dscp = 0\n");
    ok = ok && writeText(m_configDir + "/ola-server.conf", "instance-name = " + config.instanceName + "\n");
    // The iterator visits what lies inside the folder but not the folder itself, which therefore
    // needs the chown of its own below. mkdtemp makes it accessible to its owner alone, so without
    // that the daemon could not open its configuration.
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_configDir, ec))
        ok = ok && ::chown(entry.path().c_str(), kNobodyUid, kNobodyUid) == 0;
    ok = ok && ::chown(m_configDir.c_str(), kNobodyUid, kNobodyUid) == 0;
    if (!ok) {
        *error = "cannot write the daemon's configuration";
        return false;
    }

    // setpriv execs olad in its own process, so the pid held by m_daemon is the daemon's and stop
    // signals reach it. Linux clears the parent-death signal PeerProcess set when the user
    // changes, which is why setpriv is asked to set it again.
    PeerProcess::Options options;
    options.stdoutPath = m_logPath;
    options.stderrPath = m_logPath + ".err";
    // Without --no-register-with-dns-sd the daemon spins on the missing Avahi
    // daemon and fills the disk with its log.
    if (!m_daemon.start({"setpriv", std::string("--reuid=") + kNobodyId, std::string("--regid=") + kNobodyId,
                         "--clear-groups", "--pdeathsig", "KILL", "olad", "-c", m_configDir, "--no-http",
                         "--no-register-with-dns-sd", "-l", "3"},
                        options)) {
        *error = "cannot start olad";
        return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    const std::regex devicePattern(R"(Device (\d+): E1\.31)");
    while (std::chrono::steady_clock::now() < deadline) {
        // Checked before each client call so that a daemon that died at once is reported with its
        // log instead of using up the whole timeout.
        if (!m_daemon.running()) {
            *error = "olad ended at start-up:\n" + log();
            return false;
        }
        std::string out;
        if (runClient({"ola_dev_info", "-p", kE131PluginId}, &out) == 0) {
            std::smatch m;
            // A line containing "Device 3: E1.31" yields device 3. A client that succeeds before
            // the device is listed does not match, and the loop goes round again.
            if (std::regex_search(out, m, devicePattern)) {
                m_deviceId = std::stoi(m[1]);
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kStartPollMs));
    }
    *error = "olad's E1.31 device did not come up:\n" + log();
    return false;
}

void OlaPeer::stop()
{
    m_daemon.stop(SIGTERM, kStopGraceMs);
    // An empty path means nothing was made or it is gone already, so a second stop, such as the
    // destructor's after an explicit one, does nothing here.
    if (!m_configDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_configDir, ec);
        m_configDir.clear();
    }
    m_deviceId = -1;
}

bool OlaPeer::patch(bool input, int port, int universe, std::string* error)
{
    std::vector<std::string> argv = {"ola_patch", "-d", std::to_string(m_deviceId), "-p", std::to_string(port),
                                     "-u", std::to_string(universe)};
    if (input)
        argv.push_back("-i");
    std::string out, err;
    const int rc = runClient(argv, &out, &err);
    if (rc != 0) {
        *error = "ola_patch failed (" + std::to_string(rc) + "): " + out + err;
        return false;
    }
    return true;
}

std::string OlaPeer::log() const
{
    return PeerProcess::readFile(m_logPath) + PeerProcess::readFile(m_logPath + ".err");
}

int OlaPeer::runClient(const std::vector<std::string>& argv, std::string* output, std::string* errors)
{
    return PeerProcess::run(argv, kClientTimeoutMs, output, errors);
}

std::vector<std::vector<int>> OlaPeer::recordedFrames(const std::string& show, int universe)
{
    std::vector<std::vector<int>> frames;
    std::istringstream lines(show);
    std::string line;
    // The trailing space keeps universe 7 from matching a line of universe 70. With universe 7, "7
    // 0,255,9" becomes {0, 255, 9}, while a bare delay line "7" is shorter than the prefix and is
    // skipped.
    const std::string prefix = std::to_string(universe) + " ";
    while (std::getline(lines, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::vector<int> frame;
        std::istringstream values(line.substr(prefix.size()));
        std::string v;
        while (std::getline(values, v, ','))
            frame.push_back(std::stoi(v));
        frames.push_back(frame);
    }
    return frames;
}

std::string OlaPeer::commaList(const std::vector<int>& values)
{
    std::string s;
    for (size_t i = 0; i < values.size(); ++i)
        s += (i ? "," : "") + std::to_string(values[i]);
    return s;
}
