// The shop's qxsc.checkout script.
