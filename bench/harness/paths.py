"""The bench's places: the checkout, its work folder, and its helpers as the builds make them
(tests/e2e/helpers.py)."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
WORK = os.path.join(ROOT, "build", "bench")

sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from helpers import path as helper  # noqa: E402,F401
