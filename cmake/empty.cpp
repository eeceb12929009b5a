// Keeps the system library non-empty while its folders are still being filled.
