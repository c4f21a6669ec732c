/*
 * Captures UDP port 5568 with tshark and turns the recorded packets into DecodedE131Packet values.
 * start returns true only once tshark reports that it is capturing, so traffic should be sent
 * after that. stop first polls the growing file for the expected number of packets, then
 * interrupts the capture and has another tshark run dissect the file. That run prints one line per
 * packet with tab-separated fields, which are read by position, so the field list and the code
 * that reads it must change together.
 */
#include "TsharkCapture.h"

#include <chrono>
#include <csignal>
#include <sstream>
#include <thread>

namespace
{
constexpr int kStartTimeoutMs = 20000;
constexpr int kPollMs = 20;
constexpr int kStopTimeoutMs = 10000;
// The capture ends by itself should a test never stop it.
constexpr const char* kCaptureLimit = "duration:120";
// The dumping helper may report "Capturing on" a moment before its filter is
// in place.
constexpr int kSettleMs = 300;
// The capture reads the kernel's buffer in batches, and what it has not read
// when told to stop is lost: before stopping, it is given time to catch up.
constexpr int kCatchUpTimeoutMs = 15000;
constexpr int kCatchUpPollMs = 200;
constexpr int kDrainMs = 1500;

// The fields asked of the dissector, in the order decode reads them.
const char* const kFields[] = {
    "ip.src", "ip.dst", "udp.dstport", "ip.ttl", "udp.length", "acn.packet_identifier",
    "acn.preamble_size", "acn.postamble_size", "acn.pdu.length", "acn.cid", "acn.dmx.source_name",
    "acn.dmx.priority", "acn.dmx.reserved", "acn.dmx.seq_number", "acn.dmx.options", "acn.dmx.universe",
    "acn.dmx.count", "acn.dmx.start_code2", "_ws.malformed", "acn.dmx.data",
};

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one empty part. The
// fields are read by position, so dropping an empty one would shift all that follow.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

// Gives -1 for a field that is absent or does not start with a number. Base 0 accepts both
// notations: "0x10" and "16" each give 16.
int toInt(const std::string& text)
{
    if (text.empty())
        return -1;
    try {
        return std::stoi(text, nullptr, 0);
    } catch (...) {
        return -1;
    }
}

// The dissector shows slot data as rows such as "001-020: 000 007 ... | 070 ...",
// joined by commas after a header row of column numbers.
std::vector<int> parseSlotRows(const std::string& text)
{
    // Rows without a colon, such as the header, are passed over. "001-020: 000 007 | 070" adds 0,
    // 7 and 70; base 10 is spelled out because base 0 would read 070 as octal, giving 56.
    std::vector<int> slots;
    for (const std::string& row : split(text, ',')) {
        const size_t colon = row.find(':');
        if (colon == std::string::npos)
            continue;
        std::istringstream values(row.substr(colon + 1));
        std::string token;
        while (values >> token) {
            if (token != "|")
                slots.push_back(std::stoi(token, nullptr, 10));
        }
    }
    return slots;
}
} // namespace

TsharkCapture::~TsharkCapture()
{
    m_tshark.stop(SIGKILL, kStopTimeoutMs);
}

bool TsharkCapture::start(const std::string& interface, std::string* error)
{
    m_dir = PeerProcess::makeScratchDir("tshark");
    const PeerProcess::Options options = PeerProcess::outputsIn(m_dir);
    if (!m_tshark.start({"tshark", "-i", interface, "-f", "udp port 5568", "-a", kCaptureLimit, "-q", "-w",
                         m_dir + "/capture.pcapng"},
                        options)) {
        *error = "cannot start tshark";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string log = PeerProcess::readFile(options.stderrPath);
        if (log.find("Capturing on") != std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
            return true;
        }
        if (!m_tshark.running()) {
            *error = "tshark ended: " + log;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    *error = "tshark did not start capturing: " + PeerProcess::readFile(options.stderrPath);
    return false;
}

bool TsharkCapture::stop(size_t expected, std::vector<DecodedE131Packet>* packets, std::string* error)
{
    const std::string file = m_dir + "/capture.pcapng";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCatchUpTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string frames;
        // Prints one line per frame, so newlines count packets. The exit status is not looked at,
        // since the file is still being written and may end in the middle of a packet.
        PeerProcess::run({"tshark", "-r", file, "-T", "fields", "-e", "frame.number"}, kStopTimeoutMs, &frames);
        size_t count = 0;
        for (char c : frames)
            count += c == '\n';
        // Too few packets is no error here: after 15 seconds the capture is stopped anyway, and
        // the caller can see the shortfall in the number of packets decoded.
        if (count >= expected)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kCatchUpPollMs));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kDrainMs));
    // SIGINT lets tshark finish its file and exit with 0; a capture that had to be killed gives
    // 137 and counts as a failure.
    const int status = m_tshark.stop(SIGINT, kStopTimeoutMs);
    if (status != 0) {
        *error = "tshark capture ended with " + std::to_string(status) + ": " +
                 PeerProcess::readFile(m_dir + "/stderr");
        return false;
    }
    return decodeFile(file, packets, error);
}

bool TsharkCapture::decodeFile(const std::string& path, std::vector<DecodedE131Packet>* packets,
                               std::string* error)
{
    // The ACN dissector is heuristic and off by default, its streaming DMX
    // part too; slot values are asked for in decimal with zeros shown.
    std::vector<std::string> argv = {"tshark", "-r", path, "--enable-heuristic", "acn", "-o", "acn.dmx_enable:TRUE",
                                     "-o", "acn.dmx_display_view:Decimal", "-o", "acn.dmx_display_zeros:TRUE",
                                     "-o", "acn.dmx_display_leading_zeros:TRUE", "-T", "fields", "-E",
                                     "occurrence=a", "-E", "aggregator=,"};
    for (const char* f : kFields) {
        argv.push_back("-e");
        argv.push_back(f);
    }
    std::string out, err;
    const int status = PeerProcess::run(argv, kStopTimeoutMs, &out, &err);
    if (status != 0) {
        *error = "tshark decode failed (" + std::to_string(status) + "): " + err;
        return false;
    }
    // Cleared only after tshark succeeded: a failed run leaves the caller's list as it was, while
    // a bad line further down leaves the packets decoded before it.
    packets->clear();
    for (const std::string& line : split(out, '\n')) {
        if (line.empty())
            continue;
        const std::vector<std::string> f = split(line, '\t');
        // There must be 20 fields, which makes the fixed indexes up to f[19] below valid.
        if (f.size() != sizeof(kFields) / sizeof(kFields[0])) {
            *error = "unexpected tshark line: " + line;
            return false;
        }
        DecodedE131Packet p;
        p.ipSource = f[0];
        p.ipDestination = f[1];
        p.udpDestinationPort = toInt(f[2]);
        p.ttl = toInt(f[3]);
        p.udpLength = toInt(f[4]);
        p.packetIdentifier = f[5];
        p.preambleSize = toInt(f[6]);
        p.postambleSize = toInt(f[7]);
        // Nested PDUs each report a length and tshark joins them with commas, so "600,500,400"
        // gives three entries in that order. An empty field splits into one empty part, which is
        // skipped.
        for (const std::string& l : split(f[8], ','))
            if (!l.empty())
                p.pduLengths.push_back(toInt(l));
        p.cid = f[9];
        p.sourceName = f[10];
        p.priority = toInt(f[11]);
        p.reserved = toInt(f[12]);
        p.sequence = toInt(f[13]);
        p.options = toInt(f[14]);
        p.universe = toInt(f[15]);
        p.propertyCount = toInt(f[16]);
        p.startCode = toInt(f[17]);
        p.malformed = !f[18].empty();
        p.slots = parseSlotRows(f[19]);
        packets->push_back(p);
    }
    return true;
}
