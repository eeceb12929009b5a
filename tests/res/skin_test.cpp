// The skin art as the windows load it: every image the window code names exists at each DPI tier with
// the size the layout takes from it, the pieces of one slider fit together, states of one control look
// different, and the skin generator refuses a broken table with the line at fault.
//
// The ids and sizes come from tests/data/skin_sizes.tsv, written from the windows' own tables rather than
// from the skin table, so that a slip in the skin table shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "res/resources.h"
#include "tests/harness/run_program.h"
#include "tests/harness/temp_dir.h"

namespace fs = std::filesystem;
using zephal::res::BitmapPixels;

namespace {

constexpr LANGID kEn = 1033, kZh = 2052;

struct Listed {
    UINT id = 0;
    int tier = 0;                 // 0: one image for every tier
    int width = -1, height = -1;  // -1: left to the art
    std::string type, language, role;
    int line = 0;
};

std::vector<Listed> ReadListed()
{
    const std::string path = std::string(ZEPHAL_TEST_DATA_DIR) + "/skin_sizes.tsv";
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::vector<Listed> out;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream ss(text);
        for (std::string col; std::getline(ss, col, '\t');)
            f.push_back(col);
        if (f.size() != 7) {
            ADD_FAILURE() << path << ":" << line << ": expected 7 columns";
            continue;
        }
        Listed l;
        l.line = line;
        l.id = static_cast<UINT>(std::stoul(f[0]));
        l.tier = f[1] == "-" ? 0 : std::stoi(f[1]);
        l.width = f[2] == "-" ? -1 : std::stoi(f[2]);
        l.height = f[3] == "-" ? -1 : std::stoi(f[3]);
        l.type = f[4];
        l.language = f[5];
        l.role = f[6];
        out.push_back(l);
    }
    return out;
}

LANGID LanguageOf(const Listed& l)
{
    return l.language == "en" ? kEn : l.language == "zh" ? kZh : 0;
}

LPCWSTR TypeOf(const Listed& l)
{
    return l.type == "png" ? u"PNG" : l.type == "icon" ? RT_GROUP_ICON : RT_BITMAP;
}

// "168/207/208/667/209" -> the ids of tiers 1..5; one id stands for every tier.
std::vector<UINT> Tiers(const std::string& list)
{
    std::vector<UINT> ids;
    std::stringstream ss(list);
    for (std::string id; std::getline(ss, id, '/');)
        ids.push_back(static_cast<UINT>(std::stoul(id)));
    if (ids.size() == 1)
        ids.assign(5, ids[0]);
    return ids;
}

std::shared_ptr<const BitmapPixels> Bitmap(UINT id)
{
    return zephal::res::LoadBitmapPixels(id, kEn);
}

std::string Size(const std::shared_ptr<const BitmapPixels>& px)
{
    return px ? std::to_string(px->width) + "x" + std::to_string(px->height) : "missing";
}

uint32_t Argb(int r, int g, int b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

}  // namespace

TEST(SkinArt, EveryListedImageExistsWithItsSize)
{
    const std::vector<Listed> listed = ReadListed();
    ASSERT_GT(listed.size(), 400u);
    for (const Listed& l : listed) {
        const std::string where =
            "skin_sizes.tsv:" + std::to_string(l.line) + " id " + std::to_string(l.id) + " (" + l.role + ")";
        HRSRC h = FindResourceExW(nullptr, TypeOf(l), MAKEINTRESOURCE(l.id), LanguageOf(l));
        ASSERT_NE(h, nullptr) << where;
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, h)));
        if (l.type == "png")
            EXPECT_EQ(std::string(bytes, 4), "\x89PNG") << where;
        const auto px = l.type == "png"    ? zephal::res::LoadImagePixels(u"PNG", l.id, LanguageOf(l))
                        : l.type == "icon" ? zephal::res::LoadIconPixels(l.id, LanguageOf(l))
                                           : zephal::res::LoadBitmapPixels(l.id, LanguageOf(l));
        ASSERT_NE(px, nullptr) << where << " does not decode";
        if (l.width >= 0)
            EXPECT_EQ(Size(px), std::to_string(l.width) + "x" + std::to_string(l.height)) << where;
    }
}

TEST(SkinArt, EveryTierListHasAnImageInEachOfTheFiveTiers)
{
    std::map<std::string, std::map<int, std::vector<UINT>>> roles;  // role -> tier -> ids
    for (const Listed& l : ReadListed())
        roles[l.role][l.tier].push_back(l.id);
    for (const auto& [role, tiers] : roles) {
        if (tiers.count(0)) {
            EXPECT_EQ(tiers.size(), 1u) << role << ": a tier list mixed with an every-tier image";
            continue;
        }
        for (int tier = 1; tier <= 5; ++tier)
            EXPECT_EQ(tiers.count(tier) ? tiers.at(tier).size() : 0u, 1u) << role << ", tier " << tier;
    }
}

TEST(SkinArt, SliderTrackBeforeAndAfterTheThumbHaveOneSize)
{
    struct Pair {
        const char* slider;
        const char* after;
        const char* before;
    };
    const Pair pairs[] = {
        {"channel level", "197/216/217/673/218", "196/210/211/681/212"},
        {"system volume", "198/219/220/675/221", "171/213/214/670/215"},
        {"input volume", "313/381/382/674/383", "311/384/385/684/386"},  // active and plain part
    };
    for (const Pair& p : pairs) {
        const auto after = Tiers(p.after), before = Tiers(p.before);
        for (int t = 0; t < 5; ++t)
            EXPECT_EQ(Size(Bitmap(after[t])), Size(Bitmap(before[t])))
                << p.slider << " slider, tier " << t + 1 << ": " << after[t] << " and " << before[t];
    }
}

TEST(SkinArt, ThumbsAreSquareAndFitTheirTrack)
{
    struct Slider {
        const char* name;
        const char* thumb;
        const char* track;
        bool vertical;
    };
    const Slider sliders[] = {
        {"band", "282/352/353/615/354", "168/207/208/667/209", true},
        {"channel level", "169/204/205/671/206", "196/210/211/681/212", true},
        {"system volume", "273/355/356/678/357", "171/213/214/670/215", true},
        {"input volume", "312/378/379/672/380", "311/384/385/684/386", false},
    };
    for (const Slider& s : sliders) {
        const auto thumbs = Tiers(s.thumb), tracks = Tiers(s.track);
        for (int t = 0; t < 5; ++t) {
            const auto thumb = Bitmap(thumbs[t]), track = Bitmap(tracks[t]);
            ASSERT_TRUE(thumb && track) << s.name << ", tier " << t + 1;
            EXPECT_EQ(thumb->width, thumb->height) << s.name << " thumb " << thumbs[t];
            // The thumb is drawn centred across the track; wider than the track it would hang over it.
            EXPECT_LE(thumb->width, s.vertical ? track->width : track->height)
                << s.name << " thumb " << thumbs[t] << " on track " << tracks[t];
        }
    }
}

TEST(SkinArt, BandTrackAndGapMakeTheBandFieldPitch)
{
    const auto tracks = Tiers("168/207/208/667/209");
    const int gap[] = {6, 4, 7, 4, 7};
    const int fieldPitch[] = {32, 37, 46, 55, 59};
    for (int t = 0; t < 5; ++t) {
        const auto track = Bitmap(tracks[t]);
        ASSERT_NE(track, nullptr) << tracks[t];
        EXPECT_EQ(track->width + gap[t], fieldPitch[t]) << "tier " << t + 1 << ", track " << tracks[t];
    }
}

TEST(SkinArt, MainBackgroundFollowsTheLanguageAndTheRestIsShared)
{
    EXPECT_EQ(zephal::res::ResolvedLanguage(RT_BITMAP, 701, kEn), kEn);
    EXPECT_EQ(zephal::res::ResolvedLanguage(RT_BITMAP, 151, kZh), kZh);
    // The other language still finds each (the layout picks the id by language, the lookup falls back).
    EXPECT_NE(zephal::res::LoadBitmapPixels(701, kZh), nullptr);
    EXPECT_NE(zephal::res::LoadBitmapPixels(151, kEn), nullptr);
    for (UINT id : {168u, 300u, 576u, 199u})
        EXPECT_EQ(zephal::res::ResolvedLanguage(RT_BITMAP, id, kZh), 0) << id;
    EXPECT_EQ(zephal::res::ResolvedLanguage(u"PNG", 202, kEn), 0);
    EXPECT_EQ(zephal::res::ResolvedLanguage(RT_GROUP_ICON, 128, kEn), 0);
}

TEST(SkinArt, StatesOfOneControlLookDifferentInEveryTier)
{
    struct Group {
        const char* control;
        std::vector<const char*> states;
    };
    const Group groups[] = {
        {"phase", {"269/509/510/682/533", "229/511/512/683/534"}},
        {"channel", {"559/567/570/659/573", "561/569/572/661/575"}},
        {"mute", {"165/364/501/663/531", "167/365/502/679/532"}},
        {"system mute", {"271/358/359/700/360", "272/361/362/699/363"}},
        {"band", {"160/703/704/665/706", "161/320/321/666/322", "177/317/318/664/319"}},
        {"matrix cell", {"238/366/367/653/368", "239/372/373/655/374"}},
        {"bridge", {"266/458/473/616/516", "267/459/474/695/517"}},
        {"high-level mix", {"314/417/418/635/419", "283/420/421/636/422", "284/423/424/637/425"}},
        {"network picture", {"191/723/724/725/726", "187/719/720/721/722", "190/727/728/729/730"}},
        {"USB picture", {"193/432/433/680/434", "192/429/430/685/431"}},
        {"minimise", {"276/399/400/651/401", "277/402/403/652/404"}},
        {"close", {"274/387/388/619/389", "275/390/391/620/392"}},
        {"settings", {"285/405/406/657/407", "286/408/409/658/410"}},
        {"dialog close", {"300/393/394/609/395", "301/396/397/608/398"}},
        {"model button", {"592/593/594/595/596", "602/603/604/605/606"}},
        {"Enter", {"597/598/599/600/601", "612/613/614/611/610"}},
        {"panel button", {"199", "200"}},
        {"dialog launcher", {"278", "279"}},
        {"audio source button", {"590", "591"}},
        {"link",
         {"240/461/476/639/519", "241/462/477/640/520", "242/463/478/641/521", "243/464/479/642/522",
          "244/465/480/643/523", "245/466/481/644/524", "246/467/482/645/525", "247/468/483/646/526",
          "436/469/484/647/527", "437/470/485/648/528", "438/471/486/649/529", "439/472/487/650/530",
          "268/460/475/638/518"}},
    };
    for (const Group& g : groups) {
        for (int t = 0; t < 5; ++t) {
            std::map<std::vector<uint32_t>, UINT> seen;
            for (const char* list : g.states) {
                const UINT id = Tiers(list)[t];
                const auto px = Bitmap(id);
                ASSERT_NE(px, nullptr) << g.control << " " << id;
                const auto [it, fresh] = seen.emplace(px->argb, id);
                EXPECT_TRUE(fresh) << g.control << ", tier " << t + 1 << ": " << id << " looks like "
                                   << it->second;
            }
        }
    }
}

TEST(SkinArt, CurveTogglesWearTheirChannelsCurveColour)
{
    // The pens of the response display, CH1..CH12.
    const uint32_t colour[12] = {Argb(198, 41, 41),  Argb(156, 41, 156), Argb(194, 36, 107),
                                 Argb(17, 153, 153), Argb(193, 68, 1),   Argb(94, 43, 170),
                                 Argb(153, 153, 8),  Argb(25, 134, 25),  Argb(43, 46, 170),
                                 Argb(68, 115, 200), Argb(8, 153, 86),   Argb(193, 204, 15)};
    const char* shown[12] = {"248/323/324/621/325", "250/326/327/622/328", "251/329/330/623/331",
                             "252/332/333/624/334", "253/335/336/625/337", "254/338/339/626/340",
                             "255/341/342/627/343", "256/344/345/628/346", "440/441/442/629/443",
                             "444/445/446/630/447", "448/449/450/631/451", "452/453/454/632/455"};
    auto has = [](const BitmapPixels& px, uint32_t c) {
        return std::find(px.argb.begin(), px.argb.end(), c) != px.argb.end();
    };
    for (int c = 0; c < 12; ++c) {
        for (UINT id : Tiers(shown[c])) {
            const auto px = Bitmap(id);
            ASSERT_NE(px, nullptr) << id;
            EXPECT_EQ(px->argb[(px->height / 2) * px->width + px->width / 2], colour[c])
                << "CH" << c + 1 << " shown toggle " << id << " is not filled with the curve colour";
        }
        const auto plain = Bitmap(576 + c);
        ASSERT_NE(plain, nullptr) << 576 + c;
        EXPECT_TRUE(has(*plain, colour[c])) << "CH" << c + 1 << " plain toggle " << 576 + c;
        EXPECT_NE(plain->argb[(plain->height / 2) * plain->width + plain->width / 2], colour[c])
            << "CH" << c + 1 << " plain toggle " << 576 + c << " looks shown";
    }
}

// ---- the generator ----------------------------------------------------------------------------------

namespace {

class SkinGenerator : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    using Run = zephal::test::ProgramRun;

    Run Generate(const std::string& table, std::vector<std::string> extra = {})
    {
        std::ofstream(m_dir / "t.tsv", std::ios::binary) << table;
        std::vector<std::string> args = {"--table", (m_dir / "t.tsv").string(), "--out-dir",
                                         (m_dir / "out").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return zephal::test::RunProgram(std::string(ZEPHAL_BINARY_DIR) + "/tools/skingen/skingen", args);
    }

    std::string Where(int line) const
    {
        return (m_dir / "t.tsv").string() + ":" + std::to_string(line) + ": error:";
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    zephal::test::ScopedTempDir m_temp{"skingen-test"};
    const fs::path& m_dir = m_temp.path();
};

const char* const kGoodLine =
    "300\tclose_button\t1\t40\t22\tpressed\t-\tneutral\tbmp\tdialog close, pressed\n";

}  // namespace

TEST_F(SkinGenerator, WritesTheImagesTheResourceSourceAndTheContactSheet)
{
    const Run r = Generate(std::string("# a comment\n\n") + kGoodLine +
                               "701\tmain_background\t-\t64\t32\tnormal\t-\ten\tbmp\tbackground\n"
                               "202\tcombo_arrow\t1\t20\t17\tnormal\t-\tneutral\tpng\tarrow\n"
                               "128\tapp_icon\t-\t32\t32\tnormal\t-\tneutral\ticon\ticon\n",
                           {"--contact-sheet", (m_dir / "sheet.png").string(), "--tier", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const std::string res = Read("out/skin.res.txt");
    EXPECT_NE(
        res.find("language neutral\nbitmap 300 \"300.png\"\npng 202 \"202.png\"\nicon 128 \"128.ico\"\n"),
        std::string::npos)
        << res;
    EXPECT_NE(res.find("language en\nbitmap 701 \"701_en.png\"\n"), std::string::npos) << res;
    // Each file decodes to the table's size.
    struct File {
        const char* name;
        int width, height;
    };
    for (const File& f : {File{"out/300.png", 40, 22}, File{"out/701_en.png", 64, 32},
                          File{"out/202.png", 20, 17}, File{"out/128.ico", 32, 32}}) {
        const std::string bytes = Read(f.name);
        zephal::res::RegisterImage(u"SKINGEN_TEST", 1, 0, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        const auto px = zephal::res::LoadImagePixels(u"SKINGEN_TEST", 1, 0);
        ASSERT_NE(px, nullptr) << f.name;
        EXPECT_EQ(Size(px), std::to_string(f.width) + "x" + std::to_string(f.height)) << f.name;
    }
    EXPECT_EQ(Read("sheet.png").substr(0, 4), "\x89PNG");
}

TEST_F(SkinGenerator, TableErrorsNameTheirLineAndWriteNothing)
{
    struct Case {
        const char* what;
        std::string table;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"same id and language twice", std::string(kGoodLine) + "# again\n" + kGoodLine, 3,
         "duplicate id 300 for language neutral (first on line 1)"},
        {"width of zero",
         std::string(kGoodLine) + "301\tclose_button\t1\t0\t22\tnormal\t-\tneutral\tbmp\tx\n", 2, "bad size"},
        {"thumb not square",
         std::string(kGoodLine) + "282\tslider_thumb\t1\t16\t15\tnormal\torient=v\tneutral\tbmp\tx\n", 2,
         "bad size 16 x 15"},
        {"unknown role", std::string(kGoodLine) + "301\tknob\t1\t16\t16\tnormal\t-\tneutral\tbmp\tx\n", 2,
         "unknown role 'knob'"},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_dir / "out");
        const Run r = Generate(c.table);
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_NE(r.errors.find(Where(c.line)), std::string::npos) << c.what << ": " << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
        EXPECT_FALSE(fs::exists(m_dir / "out" / "skin.res.txt")) << c.what;
    }
}
