// Keeps the base library non-empty until its first real source lands.
