"""The committed pictures, face and settings file are exactly what the
scripts in tools/ make, so they can be rebuilt and reviewed from source."""

import os
import subprocess
import unittest

import assetlib


class Regenerate(unittest.TestCase):
    def test_scripts_reproduce_the_committed_files(self):
        script = os.path.join(assetlib.TOOLS, 'make_assets.sh')
        result = subprocess.run(['bash', script, '--check'],
                                capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0,
                         result.stderr + '\nrun tools/make_assets.sh to '
                         'rebuild, then review the changes')


if __name__ == '__main__':
    unittest.main()
