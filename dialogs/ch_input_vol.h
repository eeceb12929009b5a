// The input-volume dialog: the level of every input source in every output channel, as a grid with one
// column per channel and one row per source; each cell a level field beside a skinned horizontal
// trackbar. The dialog writes each change straight into g_InputVolume and returns nothing; the
// synchronisation tick carries the levels to the processor.
//
// A cell is (c, k): c the output channel 0..11, k the source's routing-mask bit 0..19. The field of a
// cell is initialised with channel c and the bit value 1 << k, and its messages carry that bit value.
//
// The sources in routing-mask order: bits 0..5 Hi.1..Hi.6, 6 AUX-1, 7 AUX-2, 8 Opt-L, 9 Opt-R, 10 BT-L,
// 11 BT-R, 12 Hi.7, 13 Hi.8, 14 AUX-3, 15 AUX-4, 16..19 Hi.9..Hi.12.
//
// Sources: ch_input_vol.cpp (object, ids, data exchange), ch_input_vol_layout.cpp (opening and layout),
// ch_input_vol_edit.cpp (cell editing), ch_input_vol_navigation.cpp (keyboard walk), ch_input_vol_skin.cpp
// (colours, close button, keys).
#pragma once

#include "controls/level_edits.h"
#include "controls/newsliderctrl.h"
#include "dialogs/skinned_dialog.h"
#include "layer.h"

namespace input_volume {

inline constexpr int kChannels = 12;
inline constexpr int kSources = 20;

// Control ids of the level fields, [channel][routing-mask bit].
// clang-format off
inline constexpr int kVolumeEditIds[kChannels][kSources] = {
    {1237, 1238, 1239, 1240, 1241, 1242, 1243, 1244, 1245, 1246, 1247, 1248, 1333, 1334, 1406, 1405, 1433, 1434, 1481, 1482},
    {1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1260, 1335, 1336, 1407, 1418, 1435, 1436, 1483, 1484},
    {1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269, 1270, 1271, 1272, 1337, 1338, 1408, 1419, 1437, 1438, 1485, 1486},
    {1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1339, 1340, 1409, 1420, 1439, 1440, 1487, 1488},
    {1285, 1286, 1287, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1341, 1342, 1410, 1421, 1441, 1442, 1489, 1490},
    {1297, 1298, 1299, 1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1343, 1344, 1411, 1422, 1443, 1444, 1491, 1492},
    {1309, 1310, 1311, 1312, 1313, 1314, 1315, 1316, 1317, 1318, 1319, 1320, 1345, 1346, 1412, 1423, 1445, 1446, 1493, 1494},
    {1321, 1322, 1323, 1324, 1325, 1326, 1327, 1328, 1329, 1330, 1331, 1332, 1347, 1348, 1413, 1424, 1447, 1448, 1495, 1496},
    {1360, 1359, 1358, 1357, 1356, 1355, 1354, 1353, 1352, 1351, 1350, 1349, 1361, 1362, 1414, 1425, 1465, 1466, 1545, 1546},
    {1374, 1373, 1372, 1371, 1370, 1369, 1368, 1367, 1366, 1365, 1364, 1363, 1375, 1376, 1415, 1427, 1467, 1468, 1547, 1548},
    {1388, 1387, 1386, 1385, 1384, 1383, 1382, 1381, 1380, 1379, 1378, 1377, 1389, 1390, 1416, 1428, 1469, 1470, 1549, 1550},
    {1402, 1401, 1400, 1399, 1398, 1397, 1396, 1395, 1394, 1393, 1392, 1391, 1403, 1404, 1417, 1429, 1471, 1472, 1551, 1552},
};
// clang-format on

// Control ids of the trackbars, [channel][routing-mask bit].
// clang-format off
inline constexpr int kVolumeSliderIds[kChannels][kSources] = {
    {1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1145, 1146, 1217, 1229, 1449, 1450, 1497, 1498},
    {1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072, 1147, 1148, 1218, 1230, 1451, 1452, 1499, 1500},
    {1073, 1074, 1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082, 1083, 1084, 1149, 1150, 1219, 1231, 1453, 1454, 1501, 1502},
    {1085, 1086, 1087, 1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1151, 1152, 1220, 1232, 1455, 1456, 1503, 1504},
    {1097, 1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1153, 1154, 1221, 1233, 1457, 1458, 1505, 1506},
    {1109, 1110, 1111, 1112, 1113, 1114, 1115, 1116, 1117, 1118, 1119, 1120, 1155, 1156, 1222, 1234, 1459, 1460, 1507, 1508},
    {1121, 1122, 1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132, 1157, 1158, 1223, 1235, 1461, 1462, 1509, 1510},
    {1133, 1134, 1135, 1136, 1137, 1138, 1139, 1140, 1141, 1142, 1143, 1144, 1159, 1160, 1224, 1236, 1463, 1464, 1543, 1544},
    {1161, 1162, 1163, 1164, 1165, 1166, 1167, 1168, 1169, 1170, 1171, 1172, 1173, 1174, 1225, 1426, 1473, 1474, 1553, 1554},
    {1175, 1176, 1177, 1178, 1179, 1180, 1181, 1182, 1183, 1184, 1185, 1186, 1187, 1188, 1226, 1430, 1475, 1476, 1555, 1556},
    {1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 1197, 1198, 1199, 1200, 1201, 1202, 1227, 1431, 1477, 1478, 1557, 1558},
    {1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1215, 1216, 1228, 1432, 1479, 1480, 1559, 1560},
};
// clang-format on

// Column labels CH1..CH12 at 0..11, then the row label of routing-mask bit k at 12 + k.
inline constexpr int kGridLabelIds[kChannels + kSources] = {
    1523, 1524, 1525, 1526, 1527, 1528, 1529, 1530, 1531, 1532, 1533, 1534, 1511, 1512, 1513, 1514,
    1515, 1516, 1517, 1518, 1519, 1520, 1521, 1522, 1535, 1536, 1537, 1538, 1539, 1540, 1541, 1542,
};
inline constexpr int kTitleId = 1769;

// The dialog's template by processor model code 0..9.
inline constexpr UINT kTemplateByModel[10] = {308, 308, 308, 308, 308, 558, 559, 559, 559, 559};
// The template for any model code; codes outside the table take the start value's (model 4).
UINT TemplateForModel(int modelCode);

// The routing-mask bit of each navigation row: Hi.1..Hi.12, AUX-1..AUX-4, Opt-L, Opt-R, BT-L, BT-R.
inline constexpr int kNavRowOrder[kSources] = {0,  1,  2, 3, 4,  5,  12, 13, 16, 17,
                                               18, 19, 6, 7, 14, 15, 8,  9,  10, 11};

// The model code whose layout the dialog takes for `modelCode`: model 7 has model 3's channels and sources
// (and so its layout); a code outside 1..9 takes the layout of model 4, the start value.
int LayoutModel(int modelCode);

// The sources a model's layout shows, top to bottom (routing-mask bits), and how many.
struct SourceRows {
    int bits[kSources];
    int count;
};
SourceRows ShownSourceRows(int layoutModel, bool aux34Hidden);
// Number of channel columns a model's layout shows (8, 10 or 12).
int ShownChannelCount(int layoutModel);

// Row-label group of a routing-mask bit: 1 high level, 2 low level, 5 optical, 3 Bluetooth.
int SourceGroupOfBit(int bit);

}  // namespace input_volume

class CDialogChInputVol : public CSkinnedDialog {
public:
    CDialogChInputVol(UINT nIDTemplate, CWnd* pParent);
    explicit CDialogChInputVol(CWnd* pParent = nullptr);
    ~CDialogChInputVol() override;

    // Navigation bounds: rows of kNavRowOrder and the last channel column, read from the audio source,
    // the model code and the AUX-3/AUX-4 flag at every call.
    BYTE GetFirstNavRow();
    BYTE GetLastNavRow();
    BYTE GetLastNavColumn();

    // Group of a row label (1 high level, 2 low level, 3 Bluetooth, 5 optical), 10 for any other control.
    int GetRowLabelSourceKind(int controlId);

    // The grids by [channel][routing-mask bit].
    CEditGain* pInputVolEditCrtl[input_volume::kChannels][input_volume::kSources] = {};
    CNewSliderCtrl* pInputVolSliderCrtl[input_volume::kChannels][input_volume::kSources] = {};

    // Before a step key, a press or a wheel turn on a trackbar of the grid or on its thumb reaches it, the
    // trackbar is moved to its cell's stored level (see MoveTrackbarToStoredLevel).
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // ---- opening and layout ----
    void PlaceCloseButton();
    // The tier's window size, grown where the panel of the background would not hold the grid.
    SIZE GrownToHoldTheGrid(SIZE size, int rowCount) const;
    // The background's panel frame in client pixels; empty without a background.
    CRect Panel() const;
    void LayoutGridLabels();
    void LayoutVolumeEdits();
    void FitFieldFont();
    void LayoutVolumeSliders();
    // Whether cell (c, k) is shown in the model's layout; its layout row (or -1).
    bool IsCellShown(int channel, int bit) const;
    int LayoutRowOfBit(int bit) const;
    // Whether the cell is enabled under the audio source when the dialog opened.
    bool IsCellEnabled(int channel, int bit) const;

    // ---- cell editing ----
    afx_msg LRESULT OnCellStepped(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCellCommit(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // A trackbar stands where the opening or its own last move put it, while a reconnection may load newer
    // levels under the dialog: the step that follows must start from the stored level. Anything but a
    // trackbar of the grid is left alone.
    void MoveTrackbarToStoredLevel(HWND bar);
    // The routing-mask bit of a message's source bit value, or -1 when it is not one bit 0..19 or the
    // channel is outside 0..11.
    static int CellBit(WPARAM channel, LPARAM sourceBit);

    // ---- navigation ----
    afx_msg LRESULT OnNavigateGrid(WPARAM wParam, LPARAM lParam);
    // Whether the field of (c, k) can take the focus: shown and enabled.
    bool IsFieldReachable(int channel, int bit);

    // ---- skin ----
    afx_msg void OnBnClickedOk();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    CFont m_columnLabelFont;
    CFont m_rowLabelFont;
    // The cells' font, narrowed where the tier's cell width cannot hold "-45dB" in the plain face.
    CFont m_fieldFont;
    CBrush m_brush;
    CBrush m_darkBrush;
    CEditGain m_volumeEdits[input_volume::kChannels][input_volume::kSources];
    CNewSliderCtrl m_volumeSliders[input_volume::kChannels][input_volume::kSources];

    // What the opening read and laid out by.
    int m_layoutModel = 0;  // 0: no layout
    bool m_aux34Hidden = false;
    int m_openingSource = 0;
    int m_layoutRow[input_volume::kSources] = {};  // -1: the source is not shown

    DECLARE_DYNAMIC(CDialogChInputVol)
    DECLARE_MESSAGE_MAP()
};
