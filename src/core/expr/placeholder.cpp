// Placeholder until the subsystem's sources land; delete when adding real sources.
