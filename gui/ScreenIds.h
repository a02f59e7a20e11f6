#pragma once
// The ids of the screens and controls the screens find by number. Written by
// tools/make_screen_scripts.py from tools/screen_ids.txt together with the
// sample scripts of Game/Data/Interface/Screens: edit the table, not this file.

// Every name of a screens folder, reserved ones included.
constexpr int kScreenScriptNameCount = 479;

constexpr int IDC_CONTROLLINE_QR_PLAYBACK = 1161;
constexpr int IDC_CURSOR_QR_POINTER = 1162;
constexpr int IDC_LIST_QR_JOIN_SERVERS = 1200;
constexpr int IDC_LIST_QR_PLAYBACK = 1203;
constexpr int IDC_LIST_QR_TROPHY_INFO = 1209;
constexpr int IDC_RECT_QR_CREDITS_TEXT_SPACE = 1222;
constexpr int IDC_RECT_QR_INGAME_COMPASS_BASE = 1225;
constexpr int IDC_RECT_QR_ITEM_HUD_ACTION = 1227;
constexpr int IDC_SCREEN_QR_CREDITS = 1242;
constexpr int IDC_SCREEN_QR_EQUIP = 1243;
constexpr int IDC_SCREEN_QR_INGAME = 1250;
constexpr int IDC_SCREEN_QR_INGAMEHUD = 1252;
constexpr int IDC_SCREEN_QR_JOIN = 1256;
constexpr int IDC_SCREEN_QR_MAIN = 1263;
constexpr int IDC_SCREEN_QR_PLAYBACK = 1264;
constexpr int IDC_SCREEN_QR_RESERVED = 1266;
constexpr int IDC_SCREEN_QR_SETTINGS_AUDIO = 1284;
constexpr int IDC_SCREEN_QR_SETTINGS_CONTROLS = 1285;
constexpr int IDC_SCREEN_QR_SETTINGS_VIDEO = 1286;
constexpr int IDC_SCREEN_QR_TROPHYROOM = 1288;
constexpr int IDC_SCREEN_QR_TROPHYROOMINFO = 1289;
constexpr int IDC_TEXT_QR_EQUIP_NAME = 1370;
constexpr int IDC_TEXT_QR_JOIN_LIST_BASE_ERROR = 1417;
constexpr int IDC_TEXT_QR_JOIN_LIST_BASE_OK = 1418;
constexpr int IDC_TEXT_QR_JOIN_TITLE_SERVER = 1423;
constexpr int IDC_TEXT_QR_PLAYBACK_LIST_BASE = 1441;
constexpr int IDC_TEXT_QR_TROPHY_INFO_LIST_BASE = 1477;
constexpr int IDC_TEXT_QR_TROPHY_INFO_LIST_FIXED_BASE = 1478;
