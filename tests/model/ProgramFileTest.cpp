/*
 * Checks the byte layout written by WriteProgramBytes and WriteBankBytes and its reading back by
 * ReadProgramBytes and ReadBankBytes. It also checks the file functions built on them, which must
 * save without leaving a temporary file and load either fully or not at all. In-memory tests
 * compare whole byte images, so two programs count as equal when they serialize to the same bytes.
 * The on-disk fixture gives each test its own folder. Failed loads are checked with Snapshot,
 * which also records meters, curve layout, filter drag state and computed responses, so a failure
 * must leave even unstored state untouched.
 */
#include "model/ProgramFile.h"
#include "model/Alert.h"
#include "model/CArchive.h"

#include "UnprivilegedChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// 4256 = 8 bytes for the program name + 4 inputs × 294 + 8 outputs × 384, that is 8 + 1176 + 3072.
constexpr std::size_t kProgramBytes = 4256;
constexpr std::size_t kInputBytes = 294;
constexpr std::size_t kOutputBytes = 384;
constexpr std::size_t kNameBytes = 8; // prefix and "Program"

std::unique_ptr<CAudio_Data> NewProgram() {
    return std::make_unique<CAudio_Data>();
}

// A program with something non-default in every stored field kind.
std::unique_ptr<CAudio_Data> EditedProgram() {
    auto p = NewProgram();
    p->SetName("Club 2");
    p->GetIn(1).SetName("Vox");
    p->GetIn(1).SetDelay(500);
    p->GetIn(1).SetMode(1);
    p->GetIn(1).SetSpare(200);
    p->GetIn(1).GetBand(4).SetType(kFilterHighShelf);
    p->GetIn(1).GetBand(4).SetFreqIndex(170);
    p->GetIn(1).GetBand(4).SetGainIndex(123);
    p->GetIn(1).GetBand(4).SetQIndex(40);
    // The non-ASCII bytes and the percent sequence must come back byte for byte.
    p->GetOut(6).SetName("Sub\x80\xFF%d");
    p->GetOut(6).SetGain(33);
    p->GetOut(6).SetRoute(9);
    p->GetOut(6).SetLimRelease(5);
    p->GetOut(6).GetLowPass().SetFamily(1);
    p->GetOut(6).GetLowPass().SetSlope(3);
    p->GetOut(6).GetLowPass().SetFreqIndex(90);
    return p;
}

void ExpectSameStoredFields(const CAudio_Data& a, const CAudio_Data& b) {
    // Writing both and comparing the bytes covers every stored field in its order.
    EXPECT_EQ(WriteProgramBytes(a), WriteProgramBytes(b));
}

class ProgramFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named by process id and test name, so tests and parallel runs never share
        // files. It is removed first in case an earlier run left it behind.
        dir = fs::temp_directory_path() /
              ("model_files_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static Bytes ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const fs::path& p, const Bytes& bytes) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir;
};

} // namespace

TEST(ProgramFile, NewProgramLayout) {
    const Bytes bytes = WriteProgramBytes(*NewProgram());
    ASSERT_EQ(bytes.size(), kProgramBytes);
    const std::string start(bytes.begin(), bytes.begin() + 17);
    // These 17 bytes cover the program name's kNameBytes and the first nine bytes of input A's
    // name record.
    EXPECT_EQ(start, std::string("\x07Program\x08        ", 17));

    // Band 0 of input A: type 0, 19.7 Hz, 0 dB, bypass 1, Q 0.3, family 0, slope 0, band 2.
    const std::span<const std::uint8_t> all(bytes);
    // A filter record reads as type, freq, gain, bypass, q, family, slope and band. The offsets
    // used further on (+4 freq, +12 gain, +20 bypass, +40 band) make it 44 bytes long.
    CArchive band{all.subspan(kNameBytes + 30)};
    EXPECT_EQ(band.ReadInt("type"), 0);
    EXPECT_EQ(band.ReadDouble("freq"), 19.7);
    EXPECT_EQ(band.ReadDouble("gain"), 0.0);
    EXPECT_EQ(band.ReadInt("bypass"), 1);
    EXPECT_EQ(band.ReadDouble("q"), 0.3);
    EXPECT_EQ(band.ReadInt("family"), 0);
    EXPECT_EQ(band.ReadInt("slope"), 0);
    EXPECT_EQ(band.ReadInt("band"), 2);

    // Output 1's high-pass: the seventh filter record after the output's 32 bytes of fields.
    const std::size_t highPass = kNameBytes + 4 * kInputBytes + 32 + 6 * 44;
    CArchive hp{all.subspan(highPass)};
    EXPECT_EQ(hp.ReadInt("type"), 3);
    EXPECT_EQ(hp.ReadDouble("freq"), 19.7);
    hp.ReadDouble("gain");
    hp.ReadInt("bypass");
    hp.ReadDouble("q");
    hp.ReadInt("family");
    hp.ReadInt("slope");
    EXPECT_EQ(hp.ReadInt("band"), 3);
    // At 8 + 1176 + 384 = 1568 the record of output 2 begins, so its first byte is the name
    // prefix.
    EXPECT_EQ(bytes[kNameBytes + 4 * kInputBytes + kOutputBytes], 8); // output 2's name prefix
}

TEST(ProgramFile, FreshBankIsThirtyProgramsBackToBack) {
    const Bytes bytes = WriteBankBytes(ProgramBank());
    // A bank is 30 × 4256 = 127680 bytes, with no header or separator between programs.
    ASSERT_EQ(bytes.size(), 30 * kProgramBytes);
    const Bytes one = WriteProgramBytes(ProgramBank()[0]);
    for (int k = 0; k < 30; ++k)
        EXPECT_TRUE(std::equal(one.begin(), one.end(), bytes.begin() + k * kProgramBytes)) << k;
    // ProgramBank returns the same object on every call.
    EXPECT_EQ(&ProgramBank(), &ProgramBank());
}

TEST(ProgramFile, EditedProgramRoundTrips) {
    const auto src = EditedProgram();
    const Bytes bytes = WriteProgramBytes(*src);
    const auto dst = NewProgram();
    ReadProgramBytes(bytes, *dst);
    ExpectSameStoredFields(*dst, *src);
    EXPECT_EQ(dst->GetName(), "Club 2");
    EXPECT_EQ(dst->GetOut(6).GetName(), "Sub\x80\xFF%d");
    EXPECT_EQ(dst->GetIn(1).GetSpare(), 200);
    EXPECT_EQ(dst->GetOut(6).GetLowPass().GetFamily(), 1);
    EXPECT_EQ(dst->GetOut(6).GetLowPass().GetFreq(), FreqTable(90));
    // Reading stores fields only: the stored index and the response stay as they were.
    EXPECT_EQ(dst->GetOut(6).GetLowPass().GetStoredIndex(), 240);
    EXPECT_EQ(dst->GetOut(6).GetLowPass().GetResponse(),
              NewProgram()->GetOut(6).GetLowPass().GetResponse());
}

TEST(ProgramFile, ShortChannelNameIsPaddedWithZeros) {
    auto p = NewProgram();
    p->GetIn(0).SetName("Kik");
    const Bytes bytes = WriteProgramBytes(*p);
    // "Kik" is five bytes shorter than the default eight-space name and the program shrinks by
    // five, so a channel name is stored with its own length. Reading pads the name to eight
    // characters with zeros.
    EXPECT_EQ(bytes.size(), kProgramBytes - 5);
    EXPECT_EQ(std::string(bytes.begin() + kNameBytes, bytes.begin() + kNameBytes + 4), "\x03Kik");
    const auto q = NewProgram();
    ReadProgramBytes(bytes, *q);
    const ChannelName expected = {'K', 'i', 'k', 0, 0, 0, 0, 0};
    EXPECT_EQ(q->GetIn(0).GetNameChars(), expected);
}

TEST(ProgramFile, ProgramNamesOfEveryPrefixSizeRoundTrip) {
    for (std::size_t n : {0u, 12u, 255u, 70000u}) {
        std::string name(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            name[i] = static_cast<char>("%s\x80\xFF\x01 A"[i % 7]);
        auto p = NewProgram();
        p->SetName(name);
        const Bytes bytes = WriteProgramBytes(*p);
        // For example, n = 12 uses a one-byte prefix, giving 4256 − 8 + 1 + 12 = 4261 bytes. Names
        // of 255 bytes or more need 3 prefix bytes, and from 65534 they need 7.
        const std::size_t prefix = n < 255 ? 1 : n < 65534 ? 3 : 7;
        EXPECT_EQ(bytes.size(), kProgramBytes - kNameBytes + prefix + n) << n;
        const auto q = NewProgram();
        ReadProgramBytes(bytes, *q);
        EXPECT_EQ(q->GetName(), name) << n;
    }
}

TEST(ProgramFile, WideChannelNameIsReadAndCut) {
    Bytes bytes = WriteProgramBytes(*NewProgram());
    // Replace input A's name (prefix 8 and eight spaces) by a wide string of ten characters.
    Bytes wide = {0xFF, 0xFE, 0xFF, 10};
    for (char ch : std::string("Wide name!")) {
        wide.push_back(static_cast<std::uint8_t>(ch));
        wide.push_back(0);
    }
    // The nine bytes removed are the one-byte prefix and the eight spaces.
    bytes.erase(bytes.begin() + kNameBytes, bytes.begin() + kNameBytes + 9);
    bytes.insert(bytes.begin() + kNameBytes, wide.begin(), wide.end());
    const auto p = NewProgram();
    ReadProgramBytes(bytes, *p);
    // Ten wide characters are read and cut to the eight a channel name holds.
    EXPECT_EQ(p->GetIn(0).GetName(), "Wide nam");
    // Input B still reads correctly, so the reader consumed exactly the bytes of the wide string.
    EXPECT_EQ(p->GetIn(1).GetName(), "        ");
}

TEST(ProgramFile, FailedReadLeavesTheDestinationUnchanged) {
    const Bytes good = WriteProgramBytes(*EditedProgram());
    Bytes lyingName = good;
    lyingName[0] = 0xFF; // "Club 2" now claims 0x6C43 bytes, more than the file holds
    lyingName[1] = 0x43;
    lyingName[2] = 0x6C;
    // The cases are one byte short, cut at 100 bytes, empty, and a name claiming more bytes than
    // exist.
    const Bytes cases[] = {
        Bytes(good.begin(), good.end() - 1),
        Bytes(good.begin(), good.begin() + 100),
        Bytes{},
        lyingName,
    };
    for (const Bytes& bad : cases) {
        const auto dst = NewProgram();
        dst->SetName("Keep me");
        dst->GetOut(3).SetGain(7);
        // The state before the read is kept as bytes, so any partial write into the destination
        // shows up.
        const Bytes before = WriteProgramBytes(*dst);
        EXPECT_THROW(ReadProgramBytes(bad, *dst), CArchiveException) << bad.size();
        EXPECT_EQ(WriteProgramBytes(*dst), before) << bad.size();
    }

    auto bank = std::make_unique<ProgramBankArray>();
    (*bank)[29].SetName("Last");
    const Bytes bankBytes = WriteBankBytes(*bank);
    auto target = std::make_unique<ProgramBankArray>();
    EXPECT_THROW(ReadBankBytes(Bytes(bankBytes.begin(), bankBytes.end() - 1), *target),
                 CArchiveException);
    // After the failed read, the target must still serialize like a fresh default bank.
    EXPECT_EQ(WriteBankBytes(*target), WriteBankBytes(ProgramBankArray{}));
    ReadBankBytes(bankBytes, *target);
    EXPECT_EQ((*target)[29].GetName(), "Last");
}

TEST(ProgramFile, BytesAfterTheLayoutAreIgnored) {
    const auto src = EditedProgram();
    Bytes bytes = WriteProgramBytes(*src);
    // ReadProgramBytes stops at the end of the layout and ignores these bytes, whereas
    // LoadProgramFile refuses them, as a later test shows.
    bytes.insert(bytes.end(), 1000, 0xEE);
    const auto dst = NewProgram();
    ReadProgramBytes(bytes, *dst);
    ExpectSameStoredFields(*dst, *src);
}

TEST(ProgramFile, OutOfRangeValuesAreKeptAndHarmless) {
    Bytes bytes = WriteProgramBytes(*NewProgram());
    // Input A, band 0: a frequency above the table, NaN gain, band number 1000; channel 200.
    const std::size_t channelByte = kNameBytes + 29;
    const std::size_t band = kNameBytes + 30;
    bytes[channelByte] = 200;
    const double freq = 1e300;
    const double gain = std::numeric_limits<double>::quiet_NaN();
    const std::int32_t bandNo = 1000;
    std::memcpy(&bytes[band + 4], &freq, 8);
    std::memcpy(&bytes[band + 12], &gain, 8);
    std::memcpy(&bytes[band + 40], &bandNo, 4);
    bytes[band + 20] = 0; // bypass off
    const auto p = NewProgram();
    ReadProgramBytes(bytes, *p);
    EXPECT_EQ(p->GetIn(0).GetChannel(), 200);
    EXPECT_EQ(p->GetIn(0).GetBand(0).GetBandNo(), 1000);
    EXPECT_EQ(p->GetIn(0).GetBand(0).GetFreq(), 1e300);
    // The NaN gain comes back as code 200, which the equaliser-gain format with range 0 to 400 and
    // step 0.1 shows as 0.0 dB.
    EXPECT_EQ(p->GetIn(0).GetBand(0).GetGainCode(), 200);

    // What the window does after loading stays in bounds; the bad frequency is reported.
    std::vector<std::string> alerts;
    // The handler collects alert texts and is reset to nullptr right after, so later code never
    // calls a lambda bound to this local vector.
    SetAlertHandler([&](const std::string& text) { alerts.push_back(text); });
    const Rect plot{35, 10, 850, 362};
    p->GetIn(0).GetEQ().SetRect(plot);
    p->SetCurveRect(plot);
    SetAlertHandler(nullptr);
    EXPECT_FALSE(alerts.empty());
    for (double v : p->GetIn(0).GetBand(0).GetResponse())
        ASSERT_EQ(v, 0.0); // index 0 is an off position
}

TEST_F(ProgramFileOnDisk, SaveAndLoadFiles) {
    const fs::path dia = dir / "show.dia";
    const auto src = EditedProgram();
    ASSERT_TRUE(SaveProgramFile(dia, *src));
    EXPECT_EQ(ReadAll(dia), WriteProgramBytes(*src));
    const auto dst = NewProgram();
    const FileResult r = LoadProgramFile(dia, *dst);
    ASSERT_TRUE(r) << r.error;
    ExpectSameStoredFields(*dst, *src);

    const fs::path dat = dir / "bank.dat";
    auto bank = std::make_unique<ProgramBankArray>();
    (*bank)[4].SetName("Five");
    ASSERT_TRUE(SaveBankFile(dat, *bank));
    EXPECT_EQ(ReadAll(dat), WriteBankBytes(*bank));
    auto loaded = std::make_unique<ProgramBankArray>();
    ASSERT_TRUE(LoadBankFile(dat, *loaded));
    EXPECT_EQ((*loaded)[4].GetName(), "Five");

    // Overwriting replaces the old content and leaves no temporary file behind.
    ASSERT_TRUE(SaveProgramFile(dia, *NewProgram()));
    EXPECT_EQ(fs::file_size(dia), kProgramBytes);
    // The two entries are the .dia and the .dat file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// A file holds its programs and nothing after them: bytes after the last would be dropped
// unseen by the next save, and two files differing only there would compare as the same.
TEST_F(ProgramFileOnDisk, BytesAfterTheLastProgramAreRefused) {
    const auto program = EditedProgram();
    const auto bank = std::make_unique<ProgramBankArray>();
    (*bank)[29].SetName("Last");
    // Even a single trailing byte must be enough for a refusal.
    for (const std::size_t extra : {std::size_t{1}, std::size_t{1000}}) {
        SCOPED_TRACE(extra);
        Bytes dia = WriteProgramBytes(*program);
        dia.insert(dia.end(), extra, 0);
        Bytes dat = WriteBankBytes(*bank);
        dat.insert(dat.end(), extra, 0xEE);
        WriteAll(dir / "extra.dia", dia);
        WriteAll(dir / "extra.dat", dat);

        const auto dst = NewProgram();
        const Bytes before = WriteProgramBytes(*dst);
        FileResult r = LoadProgramFile(dir / "extra.dia", *dst);
        EXPECT_FALSE(r);
        // The message names the number of extra bytes.
        EXPECT_NE(r.error.find(std::to_string(extra) + " bytes after the program"),
                  std::string::npos)
            << r.error;
        EXPECT_EQ(WriteProgramBytes(*dst), before);

        const auto bankDst = std::make_unique<ProgramBankArray>();
        r = LoadBankFile(dir / "extra.dat", *bankDst);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(std::to_string(extra) + " bytes after the last program"),
                  std::string::npos)
            << r.error;
        // The bank load was refused, so slot 29 never received "Last".
        EXPECT_NE((*bankDst)[29].GetName(), "Last");
    }
}

TEST_F(ProgramFileOnDisk, FailuresAreReportedAndChangeNothing) {
    const auto dst = EditedProgram();
    const Bytes before = WriteProgramBytes(*dst);

    FileResult r = LoadProgramFile(dir / "missing.dia", *dst);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());

    const fs::path shortFile = dir / "short.dia";
    // The file ends partway through the program name, so the load must fail there.
    std::ofstream(shortFile, std::ios::binary) << "\x07Progr";
    r = LoadProgramFile(shortFile, *dst);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("program name"), std::string::npos) << r.error;
    EXPECT_EQ(WriteProgramBytes(*dst), before);

    // A write that cannot happen keeps the old file whole.
    const fs::path dia = dir / "keep.dia";
    ASSERT_TRUE(SaveProgramFile(dia, *dst));
    // The parent folder does not exist, so the save must fail.
    EXPECT_FALSE(SaveProgramFile(dir / "no such dir" / "x.dia", *dst));
    // The temporary file cannot be created: the folder is read-only for the saving user.
    fs::permissions(dia, fs::perms::all, fs::perm_options::add);
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
    // The verdict is 0 when the save failed and 1 when it went through.
    const int verdict = testsupport::RunUnprivileged(
        [&] { return SaveProgramFile(dia, *NewProgram()) ? 1 : 0; });
    fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(verdict, 0);
    // The file still holds the bytes of the first save.
    EXPECT_EQ(ReadAll(dia), before);
}

namespace {

void AppendRect(std::ostringstream& out, const Rect& r) {
    out << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ';';
}

void AppendEq(std::ostringstream& out, const CEQ& eq) {
    out << "eq " << eq.GetWidth() << 'x' << eq.GetHeight() << ':';
    for (const Point& p : eq.GetPoints())
        out << p.x << ',' << p.y << ';';
    for (int i = 0; i < eq.GetCount(); ++i) {
        const CFilter& f = eq.GetAt(i);
        // The filter's layout, ramp, enabled state and hover and drag flags are recorded as well
        // as its stored values.
        out << "\nfilter " << i << ' ' << f.GetStoredIndex() << ' ' << f.GetRamp() << ' '
            << f.GetIsEQ() << ' ' << f.GetEnabled() << ' ' << f.GetWidth() << 'x' << f.GetHeight()
            << ' ' << f.m_ptDragOffset.x << ',' << f.m_ptDragOffset.y << ' ' << f.m_bHoverMarker
            << f.m_bHoverQLeft << f.m_bHoverQRight << f.m_bDragMarker << f.m_bDragQLeft
            << f.m_bDragQRight << ' ';
        AppendRect(out, f.m_rcMarker);
        AppendRect(out, f.m_rcQLeft);
        AppendRect(out, f.m_rcQRight);
        for (double v : f.GetResponse())
            out << std::hexfloat << v << ' ';
    }
}

// Everything of a program that can be observed, stored in files or not.
std::string Snapshot(const CAudio_Data& p) {
    std::ostringstream out;
    // The stored bytes come first, as decimal numbers.
    for (std::uint8_t b : WriteProgramBytes(p))
        out << static_cast<int>(b) << ' ';
    out << "\nmeters";
    for (int i = 0; i < CAudio_Data::kMeterCount; ++i)
        out << ' ' << p.GetMeter(i);
    out << "\ncurves " << p.GetCurveNone() << p.GetCurveInEQ() << p.GetCurveOutEQ()
        << p.GetCurveGain() << p.GetCurveXover() << ' ' << p.GetCurveWidth() << 'x'
        << p.GetCurveHeight() << ' ' << p.GetFrameLen();
    for (int o = 0; o < p.GetOutCount(); ++o)
        for (const Point& pt : p.GetChannelCurve(o))
            out << pt.x << ',' << pt.y << ';';
    for (int i = 0; i < p.GetInCount(); ++i) {
        const CAudio_InData& in = p.GetIn(i);
        out << "\nin " << in.GetColor() << ' ' << static_cast<int>(in.GetUnit()) << ' '
            << in.GetFrameLen() << ' ';
        AppendEq(out, in.GetEQ());
    }
    for (int o = 0; o < p.GetOutCount(); ++o) {
        const CAudio_OutData& ch = p.GetOut(o);
        out << "\nout " << ch.GetColor() << ' ' << ch.GetCurveVisible() << ' '
            << static_cast<int>(ch.GetUnit()) << ' ' << ch.GetFrameLen() << ' ';
        AppendEq(out, ch.GetEQ());
    }
    return out.str();
}

// A live program as the window holds it: laid out, drawn, with meters and graph state.
std::unique_ptr<CAudio_Data> LiveProgram() {
    // On top of the edited fields, this sets state that files do not store: layout rectangles, a
    // meter, curve visibility, a colour, and one band's stored index, ramp, hover flag and drag
    // offset.
    auto p = EditedProgram();
    const Rect plot{35, 10, 850, 362};
    for (int i = 0; i < p->GetInCount(); ++i)
        p->GetIn(i).GetEQ().SetRect(plot);
    for (int o = 0; o < p->GetOutCount(); ++o)
        p->GetOut(o).GetEQ().SetRect(plot);
    p->SetCurveRect(plot);
    p->SetMeter(3, 17);
    p->SetCurveXover(0);
    p->GetOut(2).SetCurveVisible(0);
    p->GetOut(2).SetColor(0x123456);
    CFilter& band = p->GetIn(0).GetBand(1);
    band.SetStoredIndex(77);
    band.SetRamp(1);
    band.m_bHoverMarker = 1;
    band.m_ptDragOffset = {3, 4};
    return p;
}

} // namespace

TEST_F(ProgramFileOnDisk, EveryFailedLoadLeavesEveryFieldOfTheDestination) {
    const Bytes good = WriteProgramBytes(*EditedProgram());
    std::ofstream(dir / "short.dia", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), 100);
    std::ofstream(dir / "empty.dia", std::ios::binary);
    {
        std::ofstream(dir / "huge.dia");
        // A sparse file one byte over kMaxProgramFileBytes, made without writing that much data.
        fs::resize_file(dir / "huge.dia", kMaxProgramFileBytes + 1); // sparse
    }
    ASSERT_EQ(::mkfifo((dir / "fifo.dia").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.dia");

    struct Case {
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir / "short.dia", "too short"},         {dir / "empty.dia", "too short"},
        {dir / "huge.dia", "too large"},          {dir / "fifo.dia", "not a regular file"},
        {dir / "folder.dia", "is a folder"},      {"/dev/zero", "not a regular file"},
        {dir / "missing.dia", "no such file"},
    };
    const auto live = LiveProgram();
    const std::string before = Snapshot(*live);
    auto bank = std::make_unique<ProgramBankArray>();
    // Every slot starts as a copy of the live program. Slot 7 then differs in a meter and a stored
    // index, so a failed load that reset or copied slots would show.
    for (auto& program : *bank)
        program.CopyFrom(*live);
    (*bank)[7].SetMeter(0, 9);
    (*bank)[7].GetOut(5).GetLowPass().SetStoredIndex(12);
    std::vector<std::string> bankBefore;
    for (const auto& program : *bank)
        bankBefore.push_back(Snapshot(program));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileResult r = LoadProgramFile(c.path, *live);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(Snapshot(*live), before);

        // The same bad file is also loaded as a bank, which must fail for the same reason.
        r = LoadBankFile(c.path, *bank);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        for (std::size_t k = 0; k < bank->size(); ++k)
            ASSERT_EQ(Snapshot((*bank)[k]), bankBefore[k]) << "slot " << k;
    }
    // A bank cut inside its last program fails as a whole.
    const Bytes bankBytes = WriteBankBytes(ProgramBankArray{});
    std::ofstream(dir / "cut.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bankBytes.data()),
               static_cast<std::streamsize>(bankBytes.size() - 1));
    // Every slot but the last would read completely, yet no slot may change.
    EXPECT_FALSE(LoadBankFile(dir / "cut.dat", *bank));
    for (std::size_t k = 0; k < bank->size(); ++k)
        ASSERT_EQ(Snapshot((*bank)[k]), bankBefore[k]) << "slot " << k;

    // A file this user may not read.
    const fs::path locked = dir / "locked.dia";
    ASSERT_TRUE(SaveProgramFile(locked, *NewProgram()));
    // With no permission bits the file is unreadable for an unprivileged user. The child's verdict
    // is 0 only when the load failed with "permission denied" and the live program's snapshot is
    // unchanged.
    fs::permissions(locked, fs::perms::none);
    const int verdict = testsupport::RunUnprivileged([&] {
        const FileResult denied = LoadProgramFile(locked, *live);
        return !denied && denied.error.find("permission denied") != std::string::npos &&
                       Snapshot(*live) == before
                   ? 0
                   : 1;
    });
    EXPECT_EQ(verdict, 0);
}
