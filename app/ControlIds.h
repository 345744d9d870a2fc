#pragma once

#include <array>

// Control IDs of the main window.
namespace ctl {

// Channel buttons.
inline constexpr int kInputA = 1000;
inline constexpr int kInputB = 1001;
inline constexpr int kInputC = 1093;
inline constexpr int kInputD = 1094;
inline constexpr int kOutput1 = 1002; // outputs 1..6: 1002..1007
inline constexpr int kOutput7 = 1027;
inline constexpr int kOutput8 = 1033;

// Bottom strip.
inline constexpr int kMuteFirst = 1184; // inputs 1184..1187, outputs 1188..1195
inline constexpr int kMuteOutFirst = 1188;
inline constexpr int kLampFirst = 1242; // inputs 1242..1245, outputs 1246..1253
inline constexpr int kLampOutFirst = 1246;
inline constexpr int kRouteBase = 1196; // output k: D 1196+4k, C 1197+4k, B 1198+4k, A 1199+4k

// Main page controls.
inline constexpr int kHpfFamily = 1008;
inline constexpr int kLpfFamily = 1009;
inline constexpr int kHpfSlope = 1010;
inline constexpr int kLpfSlope = 1011;
inline constexpr int kPolarity = 1012;
inline constexpr int kDelayUnit = 1013;
inline constexpr int kHpfEnable = 1014;
inline constexpr int kLpfEnable = 1015;
inline constexpr int kRouteInA = 1016;
inline constexpr int kRouteInB = 1017;
inline constexpr int kRouteInC = 1095;
inline constexpr int kRouteInD = 1096;
inline constexpr int kFaderPlace = 1018;
inline constexpr int kModeA = 1072;
inline constexpr int kModeB = 1073;
inline constexpr int kInputOn = 1074;
inline constexpr int kOutputOn = 1098;
inline constexpr int kPageButton = 1071;

// Numeric fields (edit, spinner).
inline constexpr int kGainEdit = 1019;
inline constexpr int kGainSpin = 1020;
inline constexpr int kDelayEdit = 1021;
inline constexpr int kDelaySpin = 1022;
inline constexpr int kHpfFreqEdit = 1023;
inline constexpr int kHpfFreqSpin = 1024;
inline constexpr int kLpfFreqEdit = 1025;
inline constexpr int kLpfFreqSpin = 1026;
inline constexpr int kThresholdEdit = 1028;
inline constexpr int kThresholdSpin = 1029;
inline constexpr int kAttackEdit = 1030;
inline constexpr int kAttackSpin = 1031;
inline constexpr int kReleaseEdit = 1032;
inline constexpr int kReleaseSpin = 1034;
inline constexpr int kBandFieldBase = 1035; // band k: freq 1035+6k, Q 1037+6k, gain 1039+6k
inline constexpr int kBandFieldStride = 6;

// Equaliser page.
inline constexpr int kBandTypeFirst = 1087;      // 1087..1092
inline constexpr int kBandIndicatorFirst = 1255; // 1255..1260
// Bands 1..6 in order; the IDs are not consecutive.
inline constexpr std::array<int, 6> kBandSlopeBox{1075, 1076, 1077, 1078, 1080, 1081};
inline constexpr std::array<int, 6> kBandBypass{1079, 1082, 1083, 1084, 1085, 1086};

// Graph and the status column.
inline constexpr int kGraph = 1101;
inline constexpr int kConnection = 1100;
inline constexpr int kOpenFile = 1104;
inline constexpr int kSaveFile = 1105;
inline constexpr int kProgram = 1108;
inline constexpr int kDisplay = 1115;
inline constexpr int kCopy = 1240;
inline constexpr int kProgress = 1270;
inline constexpr int kDeviceIdValue = 1271;
inline constexpr int kDeviceIdCaption = 1272;
inline constexpr int kProgramName = 1277;
inline constexpr int kProgramId = 1278;
inline constexpr int kProgramNameCaption = 1279;
inline constexpr int kDevice = 1282;
inline constexpr int kInterface = 1283;

// Graph stage and curve buttons.
inline constexpr int kStageInEq = 1228;
inline constexpr int kStageOutGain = 1229;
inline constexpr int kStageOutEq = 1230;
inline constexpr int kStageOutXover = 1231;
inline constexpr int kCurveFirst = 1232; // outputs 1..8: 1232..1239

// Notification code of a slope box whose choice changed (the other controls report 0).
inline constexpr int kCbnSelChange = 1;

} // namespace ctl
