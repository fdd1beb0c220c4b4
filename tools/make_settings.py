#!/usr/bin/python3
"""Write settings/tavrelon.stt, the default settings file.

Usage: make_settings.py [OUTPUT_FILE]   (default: settings/tavrelon.stt)

The file is read as bytes, not Unicode: each language section holds its
texts in its own code page, and lines end in CR LF.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, os.pardir, 'settings', 'tavrelon.stt')

# sh1 shut-down button, sh2 restart-timing button, sh3 minimise button,
# sh4 close button, sh5 window caption, sh6 target-time box (what to type in
# each mode: in clock mode the clock's own text, which need not be hh:mm:ss),
# sh7 the strip over the mode pointer, sh8 the home-page strip.
TEXTS = [
    ('Gb', 'gb2312', [
        '立即关机',
        '重新计时',
        '最小化',
        '关闭',
        'Tavrelon 定时关机',
        '目标时间：计时模式填 hh:mm:ss，当前时间模式照时钟显示填写',
        '切换：按计时时间或按当前时间关机',
        '访问主页',
    ]),
    ('Big5', 'big5', [
        '立即關機',
        '重新計時',
        '最小化',
        '關閉',
        'Tavrelon 定時關機',
        '目標時間：計時模式填 hh:mm:ss，目前時間模式照時鐘顯示填寫',
        '切換：按計時時間或按目前時間關機',
        '造訪首頁',
    ]),
    ('En', 'ascii', [
        'Shut down now',
        'Restart timing',
        'Minimise',
        'Close',
        'Tavrelon',
        'Target: elapsed hh:mm:ss; clock: the time as the clock shows it',
        'Switch: elapsed time or time of day',
        'Open the home page',
    ]),
]

SHUTDOWN = [
    '; Auto=1 puts DefTime into the target box at start.',
    'Auto=0',
    'DefTime=12:00:00',
]


def content():
    lines = []
    for section, codec, texts in TEXTS:
        lines.append(('[%s]' % section).encode('ascii'))
        for n, text in enumerate(texts, 1):
            lines.append(('sh%d=' % n).encode('ascii') + text.encode(codec))
        lines.append(b'')
    lines.append(b'[Shutdown]')
    lines.extend(line.encode('ascii') for line in SHUTDOWN)
    return b'\r\n'.join(lines) + b'\r\n'


def main(argv):
    out = argv[1] if len(argv) > 1 else DEFAULT_OUT
    data = content()
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, 'wb') as f:
        f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
