# The binary under test is first in PATH.
command -v vorn | sed 's,.*/,,' => vorn
