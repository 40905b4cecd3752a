// Replaced by the printing service.
