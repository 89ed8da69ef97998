#!/usr/bin/env python3
"""The layering check on a small tree of its own: a platform library and a
generator library above it, with the README's diagram of the two lines.
Each case writes one include into the platform's source (or none) and the
dependencies the platform declares, runs scripts/layering.py and compares
what it says with what the case expects. A ctest test (cmake/Vorm.cmake).
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layering.py")

README = """# A tree

## Where things are

A folder uses only folders of its own line and the lines below it:

    generator                      the generator
    platform/*                     the platform

The rest.
"""

UPWARD_INCLUDE = 'includes "generator/core/active.h" of the line "generator" above its own "platform/*"'
UPWARD_DEPENDENCY = 'vorm_sql declares vorm_generator as a dependency, of the line "generator" above its own "platform/*"'
UNDECLARED = "which vorm_sql does not declare as a dependency"

# name, the include in platform/sql/statement.cpp, what vorm_sql declares,
# the texts the check must print (none: it passes).
CASES = [
    ("a downward include, declared", '#include "platform/sql/statement.h"', [], []),
    ("a system header in angle brackets", "#include <vector>", [], []),
    ("an upward include, declared", '#include "generator/core/active.h"', ["vorm_generator"],
     [UPWARD_INCLUDE, UPWARD_DEPENDENCY]),
    ("an upward include in angle brackets, undeclared", "#include <generator/core/active.h>", [],
     [UPWARD_INCLUDE, UNDECLARED]),
    ("an upward declared dependency alone", "", ["vorm_generator"], [UPWARD_DEPENDENCY]),
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def targets_file(root, sql_deps):
    """The targets as the configure step writes them: the platform's
    library, the generator's over it, and a test of the platform that uses
    the generator (tests drive their layer from above)."""
    lines = [f"target\tvorm_sql\tSTATIC_LIBRARY\t{root}/platform/sql",
             f"source\t{root}/platform/sql/statement.cpp"]
    lines += [f"LINK_LIBRARIES\t{dep}" for dep in sql_deps]
    lines += [f"target\tvorm_generator\tSTATIC_LIBRARY\t{root}/generator/core",
              f"source\t{root}/generator/core/active.cpp",
              "LINK_LIBRARIES\tvorm_sql",
              f"target\ttest_sql\tEXECUTABLE\t{root}/platform/sql",
              f"source\t{root}/platform/sql/tests/statement_test.cpp",
              "LINK_LIBRARIES\tvorm_sql",
              "LINK_LIBRARIES\tvorm_generator"]
    path = os.path.join(root, "targets.txt")
    write(path, "\n".join(lines) + "\n")
    return path


def run_check(include, sql_deps):
    with tempfile.TemporaryDirectory() as root:
        write(os.path.join(root, "README.md"), README)
        write(os.path.join(root, "platform/sql/statement.h"), "#pragma once\n")
        write(os.path.join(root, "platform/sql/statement.cpp"), f'#include "platform/sql/statement.h"\n{include}\n')
        write(os.path.join(root, "platform/sql/tests/statement_test.cpp"), '#include "generator/core/active.h"\n')
        write(os.path.join(root, "generator/core/active.h"), '#include "platform/sql/statement.h"\n')
        write(os.path.join(root, "generator/core/active.cpp"), '#include <generator/core/active.h>\n')
        result = subprocess.run([sys.executable, SCRIPT, targets_file(root, sql_deps), root],
                                capture_output=True, text=True, check=False)
        return result.returncode, result.stdout + result.stderr


class LayeringCheck(unittest.TestCase):
    def test_cases(self):
        for name, include, deps, expected in CASES:
            with self.subTest(name):
                code, output = run_check(include, deps)
                self.assertEqual(code, 1 if expected else 0, output)
                for text in expected:
                    self.assertIn(text, output)
                self.assertNotIn("statement_test.cpp", output, "a test may use the layers above its own")

    def test_a_readme_without_the_diagram_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write(os.path.join(root, "README.md"), "# A tree\n")
            result = subprocess.run([sys.executable, SCRIPT, targets_file(root, []), root],
                                    capture_output=True, text=True, check=False)
            self.assertEqual(result.returncode, 1)
            self.assertIn("no diagram of the layers", result.stdout)


if __name__ == "__main__":
    unittest.main()
