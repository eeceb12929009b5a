// Dialog template 102, the main window, as the program loads it: both languages carry the same 906
// controls; every id of the window's id tables is there with the kind its handlers expect; the styles,
// the controls that start hidden or disabled and the places are what the window's code relies on. Also the
// generator that builds the template from its table, which must refuse a broken table.
#include <gtest/gtest.h>

#include "tests/res/support/id_tables.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "res/dialog_template.h"
#include "tests/harness/run_program.h"
#include "tests/harness/temp_dir.h"
#include "win/wintypes.h"

using zephal::res::ControlTemplate;
using zephal::res::DialogTemplate;
namespace fs = std::filesystem;

namespace {

constexpr UINT kMainDialog = 102;
constexpr LANGID kEn = 1033, kZh = 2052;
constexpr std::array<LANGID, 2> kLanguages = {kEn, kZh};

const std::u16string kButton = u"Button", kEdit = u"Edit", kTrackbar = u"msctls_trackbar32",
                     kCombo = u"ComboBox", kStatic = u"Static";

// The window's id tables, channel c = 0..11 for CH1..CH12.
constexpr int kChannelButtonIds[12] = {1008, 1009, 1010, 1011, 1012, 1013,
                                       1279, 1280, 1287, 1467, 1468, 1469};
constexpr int kGainSliderIds[12] = {1192, 1193, 1194, 1195, 1196, 1197, 1049, 1050, 1053, 1061, 1062, 1063};
constexpr int kGainEditIds[12] = {1014, 1015, 1016, 1017, 1018, 1019, 1239, 1240, 1241, 1242, 1243, 1245};
constexpr int kMuteButtonIds[12] = {1041, 1042, 1043, 1044, 1045, 1046, 1283, 1284, 1482, 1483, 1484, 1485};
constexpr int kPhaseButtonIds[12] = {1035, 1036, 1037, 1038, 1039, 1040, 1281, 1282, 1478, 1479, 1480, 1481};
constexpr int kDelayEditIds[12] = {1002, 1003, 1004, 1005, 1007, 1006, 1237, 1238, 1246, 1247, 1249, 1250};
constexpr int kDelayUnitButtonIds[12] = {1262, 1263, 1264, 1285, 1288, 1289,
                                         1406, 1407, 1474, 1475, 1476, 1477};
constexpr int kLinkButtonIds[12] = {1399, 1400, 1401, 1402, 1290, 1403, 1404, 1405, 1728, 1729, 1730, 1731};
constexpr int kCurveButtonIds[12] = {1291, 1292, 1293, 1294, 1295, 1296, 1297, 1298, 1732, 1733, 1734, 1735};
constexpr int kDelayLabelIds[12] = {1455, 1456, 1457, 1458, 1459, 1460, 1461, 1462, 1470, 1471, 1472, 1473};
// Top to bottom: "0", "-30", "OFF".
constexpr int kScaleLabelIds[12][3] = {
    {1776, 1771, 1777}, {1778, 1772, 1779}, {1780, 1773, 1781}, {1782, 1774, 1783},
    {1784, 1775, 1785}, {1786, 1787, 1788}, {1789, 1790, 1791}, {1792, 1793, 1794},
    {1795, 1796, 1797}, {1798, 1799, 1800}, {1801, 1802, 1803}, {1804, 1805, 1806},
};

// Band index i = 0..30 for bands 1..31.
constexpr int kBandSliderIds[31] = {1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1213,
                                    1211, 1212, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1223, 1221,
                                    1222, 1224, 1225, 1226, 1229, 1227, 1228, 1230, 1231};
constexpr int kBandFreqEditIds[31] = {1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1074,
                                      1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083, 1087, 1088,
                                      1089, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097};
constexpr int kBandGainEditIds[31] = {1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108,
                                      1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119,
                                      1120, 1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128};
constexpr int kBandQEditIds[31] = {1129, 1130, 1131, 1132, 1133, 1134, 1135, 1136, 1137, 1138, 1139,
                                   1140, 1141, 1142, 1144, 1145, 1146, 1147, 1148, 1149, 1150, 1151,
                                   1153, 1154, 1155, 1156, 1157, 1158, 1159, 1143, 1152};
constexpr int kBandButtonIds[31] = {1160, 1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170,
                                    1171, 1172, 1173, 1174, 1175, 1176, 1177, 1178, 1179, 1180, 1181,
                                    1182, 1183, 1184, 1185, 1186, 1187, 1188, 1189, 1190};
constexpr int kBandLabelIds[31] = {1414, 1415, 1416, 1417, 1418, 1419, 1420, 1421, 1422, 1423, 1424,
                                   1425, 1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1435,
                                   1436, 1437, 1438, 1439, 1440, 1441, 1442, 1443, 1444};

// Channel c, routing-mask bit k.
constexpr int kSourceLabelIds[12][20] = {
    {1552, 1553, 1554, 1555, 1556, 1557, 1558, 1559, 1560, 1561,
     1562, 1563, 1696, 1697, 1815, 1816, 1749, 1751, 1851, 1852},
    {1564, 1565, 1566, 1567, 1568, 1569, 1570, 1571, 1572, 1573,
     1574, 1575, 1698, 1699, 1817, 1818, 1753, 1755, 1859, 1860},
    {1576, 1577, 1578, 1579, 1580, 1581, 1582, 1583, 1584, 1585,
     1586, 1587, 1700, 1701, 1819, 1820, 1757, 1759, 1911, 1927},
    {1588, 1589, 1590, 1591, 1592, 1593, 1594, 1595, 1596, 1597,
     1598, 1599, 1702, 1703, 1821, 1822, 1761, 1763, 1912, 1928},
    {1600, 1601, 1602, 1603, 1604, 1605, 1606, 1607, 1608, 1609,
     1610, 1611, 1704, 1705, 1823, 1824, 1853, 1854, 1913, 1929},
    {1612, 1613, 1614, 1615, 1616, 1617, 1618, 1619, 1620, 1621,
     1622, 1623, 1706, 1707, 1825, 1826, 1855, 1856, 1914, 1930},
    {1624, 1625, 1626, 1627, 1628, 1629, 1630, 1631, 1632, 1633,
     1634, 1635, 1708, 1709, 1827, 1828, 1857, 1858, 1915, 1931},
    {1636, 1637, 1638, 1639, 1640, 1641, 1642, 1643, 1644, 1645,
     1646, 1647, 1710, 1711, 1833, 1834, 1868, 1869, 1916, 1932},
    {1648, 1649, 1650, 1651, 1652, 1653, 1654, 1655, 1656, 1657,
     1658, 1659, 1712, 1713, 1835, 1836, 1870, 1871, 1917, 1933},
    {1660, 1661, 1662, 1663, 1664, 1665, 1666, 1667, 1668, 1669,
     1670, 1671, 1714, 1715, 1837, 1838, 1872, 1873, 1918, 1934},
    {1672, 1673, 1674, 1675, 1676, 1677, 1678, 1679, 1680, 1681,
     1682, 1683, 1716, 1717, 1839, 1840, 1874, 1875, 1919, 1943},
    {1684, 1685, 1686, 1687, 1688, 1689, 1690, 1691, 1692, 1693,
     1694, 1695, 1718, 1719, 1841, 1842, 1876, 1877, 1920, 1944},
};
constexpr int kMixButtonIds[12][20] = {
    {1299, 1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308,
     1310, 1311, 1536, 1537, 1748, 1770, 1765, 1767, 1945, 1957},
    {1312, 1313, 1314, 1315, 1316, 1317, 1318, 1319, 1320, 1321,
     1322, 1323, 1538, 1539, 1744, 1745, 1769, 1850, 1946, 1958},
    {1324, 1325, 1326, 1327, 1328, 1329, 1330, 1331, 1332, 1333,
     1334, 1335, 1540, 1541, 1750, 1829, 1863, 1865, 1947, 1959},
    {1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344, 1345,
     1346, 1347, 1542, 1543, 1752, 1830, 1864, 1866, 1948, 1969},
    {1348, 1349, 1350, 1351, 1352, 1353, 1354, 1355, 1356, 1357,
     1358, 1359, 1544, 1545, 1754, 1831, 1867, 1878, 1949, 1961},
    {1360, 1361, 1362, 1363, 1364, 1365, 1366, 1367, 1368, 1369,
     1370, 1371, 1546, 1547, 1756, 1832, 1879, 1880, 1950, 1962},
    {1372, 1373, 1374, 1375, 1376, 1377, 1378, 1379, 1380, 1381,
     1382, 1383, 1548, 1549, 1758, 1843, 1881, 1882, 1951, 1963},
    {1384, 1385, 1386, 1387, 1388, 1389, 1390, 1391, 1392, 1393,
     1394, 1395, 1550, 1551, 1760, 1844, 1883, 1884, 1952, 1964},
    {1486, 1487, 1488, 1489, 1490, 1491, 1492, 1493, 1494, 1495,
     1496, 1497, 1720, 1721, 1762, 1845, 1885, 1886, 1953, 1965},
    {1498, 1499, 1500, 1501, 1502, 1503, 1504, 1505, 1506, 1507,
     1508, 1509, 1722, 1723, 1764, 1846, 1887, 1888, 1954, 1966},
    {1510, 1511, 1512, 1513, 1514, 1515, 1516, 1517, 1518, 1519,
     1520, 1521, 1724, 1725, 1766, 1847, 1889, 1890, 1955, 1967},
    {1522, 1523, 1524, 1525, 1526, 1527, 1528, 1529, 1530, 1531,
     1532, 1533, 1726, 1727, 1768, 1848, 1891, 1892, 1956, 1968},
};

// Controls addressed by fixed ids outside the tables.
const std::vector<int> kOtherButtons = {1060, 1234, 1235, 1236, 1244, 1258, 1267, 1268, 1269,
                                        1270, 1271, 1272, 1273, 1274, 1408, 1409, 1410, 1411,
                                        1465, 1466, 1309, 1396, 1397, 1398, 1534, 1535};
const std::vector<int> kOtherEdits = {1051, 1052, 1059};
const std::vector<int> kOtherTrackbars = {1200};
const std::vector<int> kCombos = {1054, 1055, 1056, 1057, 1058, 1198, 1199, 1248, 1278, 1286};
const std::vector<int> kOtherStatics = {1233, 1259, 1260, 1261, 1265, 1266, 1275, 1276, 1277, 1412,
                                        1413, 1445, 1446, 1450, 1451, 1452, 1453, 1454, 1463, 1464,
                                        1736, 1737, 1738, 1739, 1740, 1741, 1742, 1743, 1746, 1747,
                                        1807, 1808, 1809, 1810, 1811, 1812, 1813, 1814, 1849};
// Scale and unit labels that no code addresses.
const std::vector<int> kUnaddressedStatics = {1970, 1971, 1972, 1973, 1974};

using zephal::test::Ids;

struct IdGroup {
    const char* name;
    std::vector<int> ids;
    std::u16string kind;
};

const std::vector<IdGroup>& IdGroups()
{
    static const std::vector<IdGroup> groups = {
        {"kChannelButtonIds", Ids(kChannelButtonIds), kButton},
        {"kGainSliderIds", Ids(kGainSliderIds), kTrackbar},
        {"kGainEditIds", Ids(kGainEditIds), kEdit},
        {"kMuteButtonIds", Ids(kMuteButtonIds), kButton},
        {"kPhaseButtonIds", Ids(kPhaseButtonIds), kButton},
        {"kDelayEditIds", Ids(kDelayEditIds), kEdit},
        {"kDelayUnitButtonIds", Ids(kDelayUnitButtonIds), kButton},
        {"kLinkButtonIds", Ids(kLinkButtonIds), kButton},
        {"kCurveButtonIds", Ids(kCurveButtonIds), kButton},
        {"kDelayLabelIds", Ids(kDelayLabelIds), kStatic},
        {"kScaleLabelIds", Ids(kScaleLabelIds), kStatic},
        {"band sliders", Ids(kBandSliderIds), kTrackbar},
        {"band frequency fields", Ids(kBandFreqEditIds), kEdit},
        {"band gain fields", Ids(kBandGainEditIds), kEdit},
        {"band Q fields", Ids(kBandQEditIds), kEdit},
        {"kBandButtonIds", Ids(kBandButtonIds), kButton},
        {"band labels", Ids(kBandLabelIds), kStatic},
        {"kSourceLabelIds", Ids(kSourceLabelIds), kStatic},
        {"kMixButtonIds", Ids(kMixButtonIds), kButton},
        {"other buttons", kOtherButtons, kButton},
        {"other fields", kOtherEdits, kEdit},
        {"system volume slider", kOtherTrackbars, kTrackbar},
        {"combos", kCombos, kCombo},
        {"other statics", kOtherStatics, kStatic},
        {"unaddressed statics", kUnaddressedStatics, kStatic},
    };
    return groups;
}

const DialogTemplate& Main(LANGID lang)
{
    const DialogTemplate* t = zephal::res::FindDialogTemplate(kMainDialog, lang);
    if (!t)
        throw std::runtime_error("dialog template 102 is missing");
    return *t;
}

std::map<int, const ControlTemplate*> ById(const DialogTemplate& t)
{
    std::map<int, const ControlTemplate*> out;
    for (const ControlTemplate& c : t.controls)
        out.emplace(c.id, &c);
    return out;
}

std::string LangName(LANGID lang)
{
    return lang == kEn ? "English" : "Chinese";
}

}  // namespace

TEST(MainTemplate, BothLanguagesAreTheBorderlessAppWindow)
{
    for (LANGID lang : kLanguages) {
        SCOPED_TRACE(LangName(lang));
        const DialogTemplate& t = Main(lang);
        EXPECT_EQ(t.lang, lang) << "found through the fallback, not in its own language";
        EXPECT_EQ(t.style, DWORD(WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_FIXEDSYS | DS_SETFONT));
        EXPECT_EQ(t.exStyle, DWORD(WS_EX_APPWINDOW));
        EXPECT_EQ(t.cx, 727);
        EXPECT_EQ(t.cy, 386);
        EXPECT_EQ(t.fontPointSize, 9);
        EXPECT_EQ(t.fontName, u"MS Shell Dlg");
    }
}

TEST(MainTemplate, IdsAreDistinctAndKindsCountAsTheWindowHoldsThem)
{
    const std::map<std::u16string, int> expected = {
        {kButton, 369}, {kEdit, 120}, {kTrackbar, 44}, {kCombo, 10}, {kStatic, 363}};
    for (LANGID lang : kLanguages) {
        SCOPED_TRACE(LangName(lang));
        const DialogTemplate& t = Main(lang);
        std::map<std::u16string, int> counts;
        std::set<int> ids;
        for (const ControlTemplate& c : t.controls) {
            ++counts[c.className];
            EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
            EXPECT_GT(c.id, 0) << "every control has an id of its own";
        }
        EXPECT_EQ(counts, expected);
        EXPECT_EQ(t.controls.size(), 906u);
    }
}

TEST(MainTemplate, EveryTableIdIsAControlOfItsKindAndNothingElseIsThere)
{
    for (LANGID lang : kLanguages) {
        SCOPED_TRACE(LangName(lang));
        const auto byId = ById(Main(lang));
        std::set<int> named;
        for (const IdGroup& g : IdGroups()) {
            for (int id : g.ids) {
                named.insert(id);
                const auto it = byId.find(id);
                if (it == byId.end()) {
                    ADD_FAILURE() << g.name << ": control " << id << " is missing";
                    continue;
                }
                EXPECT_EQ(it->second->className, g.kind) << g.name << ": control " << id;
            }
        }
        std::set<int> present;
        for (const auto& [id, c] : byId)
            present.insert(id);
        EXPECT_EQ(present, named);
    }
}

// The irregular ids are where a handler that adds an index to a first id goes wrong; they are pinned here
// apart from the tables so that a table and the template cannot be wrong the same way unnoticed.
TEST(MainTemplate, IrregularIdsSitWhereTheWindowLooksForThem)
{
    struct Case {
        const char* role;
        int id;
        std::u16string kind;
        int x;  // dialog units: the column the control stands in
    };
    const auto& en = ById(Main(kEn));
    const auto xOf = [&](int id) { return en.at(id)->x; };
    const Case cases[] = {
        {"band 11 slider", 1213, kTrackbar, xOf(kBandFreqEditIds[10])},
        {"band 12 slider", 1211, kTrackbar, xOf(kBandFreqEditIds[11])},
        {"band 21 slider", 1223, kTrackbar, xOf(kBandFreqEditIds[20])},
        {"band 27 slider", 1229, kTrackbar, xOf(kBandFreqEditIds[26])},
        {"band 21 frequency field", 1087, kEdit, xOf(kBandLabelIds[20])},
        {"band 30 Q field", 1143, kEdit, xOf(kBandLabelIds[29])},
        {"band 31 Q field", 1152, kEdit, xOf(kBandLabelIds[30])},
        {"CH5 delay field", 1007, kEdit, xOf(kMuteButtonIds[4])},
        {"CH6 delay field", 1006, kEdit, xOf(kMuteButtonIds[5])},
        {"CH5 link button", 1290, kButton, xOf(kChannelButtonIds[4])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        ASSERT_TRUE(en.count(c.id));
        EXPECT_EQ(en.at(c.id)->className, c.kind);
        // Columns hold one band or one channel each, so the control shares its column's left edge
        // give or take the width difference of a slider and a field.
        EXPECT_NEAR(en.at(c.id)->x, c.x, 2);
    }
    for (int id : {1084, 1085, 1086})
        EXPECT_EQ(en.count(id), 0u) << id << " is no band field";
}

TEST(MainTemplate, EveryKindCarriesTheStylesItsCodeNeeds)
{
    const std::set<int> bitmapStatics = {1265, 1266, 1849};
    for (LANGID lang : kLanguages) {
        SCOPED_TRACE(LangName(lang));
        for (const ControlTemplate& c : Main(lang).controls) {
            SCOPED_TRACE("control " + std::to_string(c.id));
            EXPECT_TRUE(c.style & WS_CHILD);
            EXPECT_EQ(c.exStyle, 0u);
            if (c.className == kButton) {
                EXPECT_EQ(c.style & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
                EXPECT_TRUE(c.style & WS_TABSTOP);
            } else if (c.className == kEdit) {
                EXPECT_EQ(c.style & (ES_CENTER | ES_AUTOHSCROLL), DWORD(ES_CENTER | ES_AUTOHSCROLL));
                EXPECT_FALSE(c.style & WS_BORDER);
                EXPECT_FALSE(c.style & WS_TABSTOP) << "Tab must not walk through the value fields";
            } else if (c.className == kTrackbar) {
                EXPECT_EQ(c.style & (TBS_VERT | TBS_BOTH | TBS_NOTICKS),
                          DWORD(TBS_VERT | TBS_BOTH | TBS_NOTICKS));
            } else if (c.className == kCombo) {
                EXPECT_EQ(c.style & 0x3, DWORD(CBS_DROPDOWNLIST));
                EXPECT_TRUE(c.style & CBS_OWNERDRAWFIXED);
                EXPECT_TRUE(c.style & WS_VSCROLL);
                EXPECT_GE(c.cy, 60) << "the height of a combo is its dropped-down list";
            } else {
                ASSERT_EQ(c.className, kStatic);
                EXPECT_EQ((c.style & SS_NOTIFY) != 0, c.id == 1233)
                    << "only the response display takes clicks";
                EXPECT_EQ((c.style & SS_TYPEMASK) == SS_BITMAP, bitmapStatics.count(c.id) == 1);
            }
        }
    }
}

TEST(MainTemplate, HiddenAndDisabledControlsAreThoseNoStepShows)
{
    const std::set<int> hidden = {1058, 1198, 1199, 1248, 1278, 1286, 1258, 1269, 1270,
                                  1271, 1272, 1274, 1408, 1465, 1309, 1396, 1397, 1398,
                                  1534, 1535, 1259, 1260, 1277, 1451, 1452, 1453, 1463};
    std::set<int> hiddenZh = hidden;
    hiddenZh.insert(1265);  // the network link picture
    const std::set<int> disabled = {1286, 1269, 1270, 1271, 1272, 1274, 1408, 1465, 1309, 1396,
                                    1397, 1398, 1534, 1535, 1259, 1260, 1451, 1452, 1453, 1463};
    for (LANGID lang : kLanguages) {
        SCOPED_TRACE(LangName(lang));
        std::set<int> gotHidden, gotDisabled;
        for (const ControlTemplate& c : Main(lang).controls) {
            if (!(c.style & WS_VISIBLE))
                gotHidden.insert(c.id);
            if (c.style & WS_DISABLED)
                gotDisabled.insert(c.id);
        }
        EXPECT_EQ(gotHidden, lang == kZh ? hiddenZh : hidden);
        EXPECT_EQ(gotDisabled, disabled);
    }
}

TEST(MainTemplate, EveryControlLiesInsideTheDialog)
{
    for (LANGID lang : kLanguages) {
        SCOPED_TRACE(LangName(lang));
        const DialogTemplate& t = Main(lang);
        for (const ControlTemplate& c : t.controls) {
            EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.cx > 0 && c.cy > 0 && c.x + c.cx <= t.cx &&
                        c.y + c.cy <= t.cy)
                << "control " << c.id << " at " << c.x << ", " << c.y << " size " << c.cx << " x " << c.cy;
        }
    }
}

// The code finds controls by id in whichever template the UI language chose: apart from texts the two
// must agree control by control, in the same z and tab order.
TEST(MainTemplate, TheLanguagesDifferOnlyInTextsAndTheNetworkPicture)
{
    const DialogTemplate& en = Main(kEn);
    const DialogTemplate& zh = Main(kZh);
    ASSERT_EQ(en.controls.size(), zh.controls.size());
    for (size_t i = 0; i < en.controls.size(); ++i) {
        const ControlTemplate& a = en.controls[i];
        const ControlTemplate& b = zh.controls[i];
        SCOPED_TRACE("control " + std::to_string(a.id) + " at position " + std::to_string(i));
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.className, b.className);
        const DWORD languageBits = a.id == 1265 ? WS_VISIBLE : 0;
        EXPECT_EQ(a.style & ~languageBits, b.style & ~languageBits);
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy);
    }
}

TEST(MainTemplate, TextsTheCodeNeverWritesComeFromTheTemplate)
{
    const auto en = ById(Main(kEn));
    const auto zh = ById(Main(kZh));
    for (const auto* byId : {&en, &zh}) {
        for (int i = 0; i < 31; ++i) {
            const std::string number = std::to_string(i + 1);
            EXPECT_EQ(byId->at(kBandLabelIds[i])->text, std::u16string(number.begin(), number.end()));
        }
        for (const auto& labels : kScaleLabelIds) {
            EXPECT_EQ(byId->at(labels[0])->text, u"0");
            EXPECT_EQ(byId->at(labels[1])->text, u"-30");
            EXPECT_EQ(byId->at(labels[2])->text, u"OFF");
        }
    }
    // The crossover panel's labels: the code only sets their font.
    std::multiset<std::u16string> crossover;
    for (int id : {1738, 1739, 1740, 1741, 1742, 1743, 1746, 1747}) {
        crossover.insert(en.at(id)->text);
        EXPECT_FALSE(zh.at(id)->text.empty()) << id;
        EXPECT_NE(zh.at(id)->text, en.at(id)->text) << id;
    }
    EXPECT_EQ(crossover, (std::multiset<std::u16string>{u"Type:", u"Type:", u"Freq:", u"Freq:", u"Slope:",
                                                        u"Slope:", u"High-Pass", u"Low_Pass"}));
}

namespace {

// The generator run on a table of the test's own.
class MainTemplateGenerator : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    struct Result {
        int exitCode = -1;
        std::string errors;
        bool wroteOutput = false;
    };

    Result Generate(const std::string& rows)
    {
        const fs::path table = m_dir / "controls.tsv", out = m_dir / "out.res.txt", ids = m_dir / "ids.h";
        std::ofstream(table, std::ios::binary) << kHeader << rows;
        fs::remove(out);
        fs::remove(ids);
        const zephal::test::ProgramRun run =
            zephal::test::RunProgram(std::string(ZEPHAL_BINARY_DIR) + "/tools/dlggen/dlggen",
                                     {"--output", out.string(), "--ids", ids.string(), table.string()});
        return {run.exitCode, run.errors, fs::exists(out) || fs::exists(ids)};
    }

    std::string Where(int line) const
    {
        return (m_dir / "controls.tsv").string() + ":" + std::to_string(line) + ":";
    }

    static constexpr const char* kHeader =
        "id\tkind\tstyle\thidden\tdisabled\ttext_en\ttext_zh\tx\ty\tcx\tcy\t"
        "group\tchannel\tband\tbit\tindex\tname\trole\n";
    zephal::test::ScopedTempDir m_temp{"dlggen-test"};
    const fs::path& m_dir = m_temp.path();
};

}  // namespace

TEST_F(MainTemplateGenerator, RefusesABrokenTableNamingFileAndLine)
{
    // id kind style hidden disabled text_en text_zh x y cx cy | group channel band bit index name | role
    const auto row = [](const std::string& front, const std::string& family, const std::string& role) {
        return front + "\t" + family + "\t" + role + "\n";
    };
    const std::string single = "-\t-\t-\t-\t-\t-";
    const std::string good = row("1008\tbutton\t-\t0\t0\tCH1\tCH1\t77\t257\t45\t13",
                                 "channel_button\t0\t-\t-\t-\t-", "CH1 channel button");
    const std::string mix = "1299\tbutton\t-\t0\t0\t\t\t1\t1\t5\t5";
    struct Case {
        std::string rows;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {good + row("1008\tbutton\t-\t0\t0\t\t\t1\t1\t5\t5", single, "second"), 3,
         "duplicate id 1008 (first on line 2)"},
        {good + row("1009\tlabel\t-\t0\t0\t\t\t1\t1\t5\t5", single, "label"), 3, "unknown kind 'label'"},
        {row("1009\tstatic\t-\t0\t0\t\t\t1\t1x\t5\t5", single, "label"), 2, "bad number '1x' in column y"},
        {row("10O9\tstatic\t-\t0\t0\t\t\t1\t1\t5\t5", single, "label"), 2, "bad number '10O9' in column id"},
        {row("1009\tstatic\t-\t0\t0\t\t\t-1\t1\t5\t5", single, "label"), 2, "bad number '-1' in column x"},
        {row("1009\tstatic\t-\t0\t0\t\t1\t1\t5\t5", single, "label"), 2,
         "expected 18 tab-separated fields, found 17"},
        {row("1009\tstatic\t-\tyes\t0\t\t\t1\t1\t5\t5", single, "label"), 2,
         "hidden must be 0, 1 or zh, not 'yes'"},
        {row("1009\tstatic\tSS_NOTIFY|\t0\t0\t\t\t1\t1\t5\t5", single, "label"), 2, "bad style 'SS_NOTIFY|'"},
        {row("1009\tstatic\t-\t0\t0\t\t\t700\t1\t28\t5", single, "label"), 2,
         "control 1009 reaches beyond the 727 x 386 dialog"},
        // The families: each place of each id table filled exactly once, by a control of the table's kind.
        {good + row(mix, "mix_button\t0\t-\t0\t-\t-", "CH1 mix cell Hi.1") +
             row("1300\tbutton\t-\t0\t0\t\t\t1\t1\t5\t5", "mix_button\t0\t-\t0\t-\t-", "CH1 mix cell Hi.2"),
         4, "mix_button channel 0 bit 0 twice: controls 1299 (line 3) and 1300"},
        {good + row(mix, "mix_button\t0\t-\t0\t-\t-", "CH1 mix cell Hi.1"), 3,
         "mix_button channel 0 bit 1 has no control (kMixButtonIds has a hole)"},
        {good, 2, "channel_button channel 1 has no control (kChannelButtonIds has a hole)"},
        {good, 1, "band_slider band 0 has no control (kBandSliderIds has a hole)"},
        {row(mix, "mix_button\t12\t-\t0\t-\t-", "CH13 mix cell"), 2,
         "channel 12 is outside 0..11 of group mix_button"},
        {row(mix, "mix_button\t0\t-\t-\t-\t-", "CH1 mix cell"), 2, "bad number '-' in column bit"},
        {row(mix, "mix_button\t0\t3\t0\t-\t-", "CH1 mix cell"), 2,
         "column band must be '-' for group mix_button, not '3'"},
        {row(mix, "mix_cell\t0\t-\t0\t-\t-", "CH1 mix cell"), 2, "unknown group 'mix_cell'"},
        {row("1299\tstatic\t-\t0\t0\t\t\t1\t1\t5\t5", "mix_button\t0\t-\t0\t-\t-", "CH1 mix cell"), 2,
         "a mix_button is a button, not a static"},
        {row(mix, "mix_button\t0\t-\t0\t-\tMIX", "CH1 mix cell"), 2,
         "a control of group mix_button has no name of its own, found 'MIX'"},
        {row(mix, "-\t0\t-\t-\t-\tMIX", "mix"), 2,
         "column channel must be '-' for a single control, not '0'"},
        {row(mix, "-\t-\t-\t-\t-\tIDC_MIX", "mix"), 2,
         "bad name 'IDC_MIX' (capitals, digits and '_', without IDC_)"},
        {row(mix, "-\t-\t-\t-\t-\tMIX", "mix") +
             row("1300\tbutton\t-\t0\t0\t\t\t1\t1\t5\t5", "-\t-\t-\t-\t-\tMIX", "x"),
         3, "duplicate name MIX (first on line 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Result r = Generate(c.rows);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.errors.find(Where(c.line) + " error: " + c.message), std::string::npos) << r.errors;
        EXPECT_FALSE(r.wroteOutput);
    }
}
