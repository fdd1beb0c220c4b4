"""The default settings file: its sections and keys, each language in its
own code page, CR LF line ends and the start-up target."""

import re
import unittest

import assetlib

LANGUAGES = [('Gb', 'gb2312'), ('Big5', 'big5'), ('En', 'ascii')]
KEYS = ['sh%d' % n for n in range(1, 9)]


def parse(data):
    """[(section, [(key, value bytes)], [comment lines])] in file order."""
    sections = []
    for line in data.split(b'\r\n'):
        if not line.strip():
            continue
        if line.startswith(b'['):
            sections.append((line.strip(b'[]').decode('ascii'), [], []))
        elif line.startswith(b';'):
            sections[-1][2].append(line)
        else:
            key, _, value = line.partition(b'=')
            sections[-1][1].append((key.decode('ascii'), value))
    return sections


class SettingsFile(unittest.TestCase):
    def setUp(self):
        self.data = assetlib.read(assetlib.SETTINGS)
        self.sections = parse(self.data)

    def test_lines_end_in_crlf(self):
        self.assertTrue(self.data.endswith(b'\r\n'))
        self.assertNotIn(b'\n', self.data.replace(b'\r\n', b''))
        self.assertNotIn(b'\r', self.data.replace(b'\r\n', b''))
        self.assertFalse(self.data.startswith(b'\xef\xbb\xbf'), 'no BOM')

    def test_sections_in_order(self):
        self.assertEqual([s[0] for s in self.sections],
                         ['Gb', 'Big5', 'En', 'Shutdown'])

    def test_each_language_has_every_text_in_its_code_page(self):
        for (section, entries, _), (name, codec) in zip(self.sections,
                                                        LANGUAGES):
            self.assertEqual(section, name)
            self.assertEqual([k for k, _ in entries], KEYS, section)
            for key, value in entries:
                with self.subTest(section, key=key):
                    text = value.decode(codec)
                    self.assertTrue(text.strip())
                    self.assertEqual(text.encode(codec), value)
            texts = dict(entries)
            self.assertIn(b'Tavrelon', texts['sh5'], 'caption names us')
            if codec != 'ascii':
                self.assertFalse(texts['sh1'].isascii(),
                                 '%s shows real Chinese' % section)

    def test_target_tip_says_what_to_type_in_each_mode(self):
        # In clock mode the target is the time as the clock shows it, which in a
        # 12-hour locale is not hh:mm:ss ("5:23:20 AM"). A tip is one line, and
        # a tip's text buffer holds 80 characters with its closing zero.
        clock = {'Gb': '时钟', 'Big5': '時鐘', 'En': 'clock'}
        for (section, entries, _), (_, codec) in zip(self.sections, LANGUAGES):
            with self.subTest(section):
                tip = dict(entries)['sh6'].decode(codec)
                self.assertIn('hh:mm:ss', tip)
                self.assertIn(clock[section], tip)
                self.assertLessEqual(len(tip), 79)

    def test_big5_has_no_backslash_trail_bytes(self):
        # A Big5 character whose second byte is 0x5C reads as a backslash
        # to anything that handles escapes, and breaks the text.
        _, entries, _ = self.sections[1]
        for key, value in entries:
            self.assertNotIn(b'\\', value, key)

    def test_shutdown_defaults(self):
        _, entries, comments = self.sections[3]
        values = dict(entries)
        self.assertEqual(values['Auto'], b'0')
        self.assertRegex(values['DefTime'], rb'^\d\d:\d\d:\d\d$')
        self.assertEqual(values['DefTime'], b'12:00:00')
        self.assertTrue([c for c in comments
                         if re.search(rb'Auto=1.*DefTime', c)],
                        'a comment says what Auto=1 does')


if __name__ == '__main__':
    unittest.main()
