namespace fqxDialogHost_test {
} // namespace fqxDialogHost_test
