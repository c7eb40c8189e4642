// Placeholder so a library target exists before its sources do.
