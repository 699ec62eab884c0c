#!/usr/bin/env bash
# Lets the Windows font names the program asks for stand for WenQuanYi Micro Hei in the Wine
# prefix WINEPREFIX names (Wine finds the machine's fonts through fontconfig): 宋体/SimSun and
# 微软雅黑/Microsoft YaHei, as a Chinese Windows has them. Run once per prefix.
set -euo pipefail
for name in SimSun 宋体 "Microsoft YaHei" 微软雅黑 NSimSun 新宋体; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" /t REG_SZ \
    /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
