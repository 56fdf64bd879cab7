// The shop's qxsc.data script.
